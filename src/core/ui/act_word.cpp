#include "core/ui/act_word.h"

#include <QString>

#include "core/ui/frm_main.h"
#include "core/ui/sight.h"

namespace kv::core {

namespace {

// The word a held press left in the status line, and what the line showed before it.
struct LeftWord {
    QString word;
    QString before;
};

LeftWord& Left() {
    static LeftWord left;
    return left;
}

}  // namespace

bool InSightForAct(QAbstractItemView& view, const QModelIndex& index, bool inView) {
    frmMain* main = frmMain::Instance();
    const QString shown = main ? main->StatusText() : QString();
    const bool acts = InSightForKey(view, index, inView);
    if (!main) return acts;
    LeftWord& left = Left();
    const QString now = main->StatusText();
    if (!acts) {
        if (now != shown) {
            if (left.word.isEmpty() || shown != left.word) left.before = shown;
            left.word = now;
        }
        return false;
    }
    if (!left.word.isEmpty() && now == left.word) main->SetStatusText(left.before);
    left = {};
    return true;
}

}  // namespace kv::core
