#pragma once

// Qt's own texts (file dialogs, their "replace?" question, standard buttons) in Russian, as the
// rest of the program speaks.

#include <QString>

namespace kv::app {

// Installs Qt's Russian translation from `folder` (Qt's translation folder when empty) into the
// running application. False when the folder has no such translation; Qt's texts then stay
// English.
bool InstallQtTranslations(const QString& folder = QString());

}  // namespace kv::app
