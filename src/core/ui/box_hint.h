#pragma once

// A hint by a box that tells her why it refused what she gave it: a tip window of its own that
// takes no key and no focus, so that she types on where she is while she reads it. It stands
// under the box, or above it, or beside it, wherever it covers no other box she may work in;
// where each place would, it goes at her next key or click. It goes by itself after a while,
// or when the box asks. A box left holding a text it refused is marked as well, for as long as
// it holds it, or until the box is emptied and switched off.

#include <QPalette>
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

// `own` with the background of a box that refused something.
QPalette RefusedPalette(QPalette own);
// Marks `box` as holding a text it refused: its background pink and its tip saying `why`, until
// UnmarkRefused gives it its own colours and tip back. As she leaves it (`leaving`), a hint by it
// says why as well, clear of the box she went to, where her keys go on; otherwise a message
// says it, and the hint goes.
void MarkRefused(QWidget& box, const QString& why, bool leaving);
void UnmarkRefused(QWidget& box);
bool IsMarkedRefused(const QWidget& box);

}  // namespace kv::core
