#pragma once

// The history of groups: from which date a child is in which group (J_GCHILD) and from which
// date a group has which age group (J_TGROUP), so that both can be known for any past date.

#include <QDate>
#include <QtGlobal>

namespace kv::core {

// Gives every child and every group without history its first row (a child's dated on its
// arrival, its marks then taking the group the history gives their day, PutMarksInStep; a
// group's today) and keeps each child's first row dated on its arrival date, the marks of the
// days between the two dates taking the group of their day (KeepMarkGroups). Run at every load
// of the main window; on complete history it changes nothing. Uses App().AppDb and does nothing
// without it.
void InitGroupHistory(const QDate& today = QDate::currentDate());

// Records that the group `groupId` moves today from the age group `oldType` to `newType` and
// sets the group's age group to `newType`. A group keeps one row per day: a second move on the
// same day keeps the age group it had before today, and a day whose moves come back to where
// they started leaves no row.
void GroupAgeTypeToday(qint32 groupId, qint32 oldType, qint32 newType);

}  // namespace kv::core
