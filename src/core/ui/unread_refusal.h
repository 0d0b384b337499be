#pragma once

// A write stopped beside a record whose day does not read leaves her a way out at once: the
// refusal asks whether to open the records it names, and each opens where she gives it a day.
// Every refusal and notice that names such records is shown here.

#include <QString>
#include <vector>

#include "core/unread_records.h"
#include "platform/messages.h"

namespace kv::core {

// Shows `text`; where it names records whose day does not read (`named`), asks under it
// whether to open them, and on her yes opens each in turn: its register's card (the record
// editor), which shows the day as stored for her to give one; a day off, which has no card, in
// a window of its own, where she gives it a day or deletes it. Nothing is written but what she
// saves there. True when a record was opened (the caller reads its rows again).
bool TellUnreadRefusal(const QString& text, const std::vector<NamedRecord>& named,
                       kv::messages::Icon icon = kv::messages::Icon::Exclamation);

// The question TellUnreadRefusal asks under a text that names `count` records.
QString OpenUnreadQuestion(int count);

}  // namespace kv::core
