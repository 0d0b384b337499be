#pragma once

// The windows that build their fields from field descriptions (the record editor, the documents
// window, the vaccination card, the group entry), opened for a new record as their list windows
// open them.

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <memory>

#include "core/app_state.h"
#include "platform/messages.h"
#include "registers/editor/ui/frm_sd1.h"
#include "stock/ui/frm_pfsch.h"
#include "vaccination/card/ui/frm_sprav2.h"
#include "vaccination/group_entry/ui/frm_priv.h"

namespace kv::test {

// One of the four windows, opened and shown.
struct FieldWindow {
    std::unique_ptr<QDialog> dialog;
    kv::registers::editor::ui::FieldControls* fields = nullptr;

    QWidget* Control(int i) const {
        if (auto* w = qobject_cast<kv::registers::editor::ui::frmSD1*>(dialog.get()))
            return w->GetFieldControl(i);
        if (auto* w = qobject_cast<kv::vaccination::card::ui::FrmSprav2*>(dialog.get()))
            return w->GetFieldControl(i);
        if (auto* w = qobject_cast<kv::vaccination::group_entry::ui::frmPriv*>(dialog.get()))
            return w->GetFieldControl(i);
        const size_t k = size_t(i);
        for (QWidget* c :
             {static_cast<QWidget*>(fields->Text1[k]), static_cast<QWidget*>(fields->Cm1[k]),
              static_cast<QWidget*>(fields->DT1[k])})
            if (c) return c;
        return nullptr;
    }
};

// "editor N" (register N, a new record; "editor 0" the organisation's card), "documents N",
// "card", "entry N" ("entry N fact": executing the vaccination plan). An empty window when it
// did not open.
inline FieldWindow OpenFieldWindow(const QString& which) {
    auto& app = kv::core::App();
    const QStringList words = which.split(u' ');
    const auto code = kv::core::RegisterCode(words.value(1).toInt());
    app.CurrentRegisterCode = code;
    app.CurrentRecordId = which == QStringLiteral("editor 0") ? 1 : 0;
    // A control visit is a line of the fixture's dispensary record.
    app.ParentRecordId = code == 61 ? 1 : 0;
    app.CopyMode = false;
    app.SecondRecordId = 1;
    FieldWindow w;
    bool loaded = true;
    if (words[0] == QStringLiteral("editor")) {
        auto* d = new kv::registers::editor::ui::frmSD1;
        w.dialog.reset(d);
        w.fields = d;
        loaded = d->Form_Load();
    } else if (words[0] == QStringLiteral("documents")) {
        auto* d = new kv::stock::ui::frmPFSch;
        w.dialog.reset(d);
        w.fields = d;
        loaded = d->Form_Load();
    } else if (words[0] == QStringLiteral("card")) {
        app.CurrentRegisterCode = 18;
        auto* d = new kv::vaccination::card::ui::FrmSprav2;
        w.dialog.reset(d);
        w.fields = d;
        loaded = d->Form_Load();
    } else {
        const bool fact = words.value(2) == QStringLiteral("fact");
        app.GroupEntryFactMode = fact;
        app.GroupEntryFromRegister = true;
        app.VaccinationFactMode = fact;
        auto* d = new kv::vaccination::group_entry::ui::frmPriv;
        w.dialog.reset(d);
        w.fields = d;
        d->Form_Load();
    }
    if (!loaded) return {};
    w.dialog->show();
    QApplication::setActiveWindow(w.dialog.get());
    if (!QTest::qWaitForWindowActive(w.dialog.get())) return {};
    return w;
}

// Closes without a question: what a test typed is not to be kept.
inline void Discard(FieldWindow& w) {
    kv::messages::ScriptedAnswerer answers;
    answers.answer(kv::messages::Answer::No);
    w.dialog->close();
}

}  // namespace kv::test
