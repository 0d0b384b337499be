#pragma once

// A hint by a box that tells her why it refused what she gave it: a tip window of its own that
// takes no key and no focus, so that she types on where she is while she reads it. It stands
// under the box, or above it where it would cover the box she has gone to, and goes by itself
// after a while, or when the box asks.

#include <QString>

class QWidget;

namespace kv::core {

// Shows `text` by `box` for `msec` milliseconds, clear of `keepClear` (the box she went to)
// where it is given; a hint the box showed before gives way to it.
void ShowBoxHint(QWidget& box, const QString& text, int msec = 4000,
                 const QWidget* keepClear = nullptr);
void HideBoxHint(QWidget& box);
// The hint `box` shows now; empty when none shows.
QString BoxHintShown(const QWidget& box);

}  // namespace kv::core
