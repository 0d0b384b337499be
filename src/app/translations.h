#pragma once

// Qt's own texts (file dialogs, their "replace?" question, standard buttons) in Russian, as the
// rest of the program speaks.

#include <QString>

namespace kv::app {

// Makes Russian the default locale and installs Qt's Russian translation from `folder` (Qt's
// translation folder when empty), with the few texts it lacks, into the running application.
// Called before the first window. False when the folder has no such translation; Qt's texts then
// stay English.
bool InstallQtTranslations(const QString& folder = QString());

}  // namespace kv::app
