/*
 * Turns a list of candidate column texts into check boxes and records which of them the user
 * keeps. univers must run before Form_Load: it fills CheckItems, SettingsKey and Mode, and
 * Form_Load reads them to lay out the boxes and tick them from the stored choice. OKButton_Click
 * writes the choice back under the same key, one character per box in box order. It signals a
 * confirmed choice through RefreshAfterSave.
 */
#include "reports/ui/frm_ur_dial.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "core/app_state.h"
#include "core/manual.h"
#include "core/placement.h"
#include "core/setting_keys.h"
#include "core/ui/frm_main.h"
#include "platform/convert.h"
#include "platform/messages.h"
#include "platform/settings.h"

namespace kv::reports::ui {

namespace {

using kv::core::Px;

// Boxes per column before the next column starts; Form_Load uses it both to place each box and to
// count the columns.
constexpr int kRowsPerColumn = 15;

}  // namespace

// Reads the same user section and key that OKButton_Click writes, so it returns the string of '1'
// and '0' the dialog last saved.
QString CheckListChoice(const QString& key) {
    return kv::settings::GetSetting(kv::core::kUserSection, key);
}

frmUrDial::frmUrDial(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Печатная форма"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    Frame1 = new QGroupBox(QStringLiteral("Выберите графы для печати"), this);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cmdApply = new QPushButton(QStringLiteral("Помощь"), this);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    // The button captioned as help opens the user manual and leaves the dialog open.
    connect(cmdApply, &QPushButton::clicked, this, [] { kv::core::OpenUserManual(); });
}

void frmUrDial::univers(const std::vector<QStringList>& sc, const QString& optt, int nper,
                        const QString& naim, int minus, bool rper, bool sbornik) {
    // Gives the first string of element k, or an empty string when k is out of range, so an index
    // one past either end adds a blank item rather than failing.
    auto text = [&](int k) {
        return k >= 0 && k < int(sc.size()) ? sc[size_t(k)].value(0) : QString();
    };
    const int u = int(sc.size()) - 1;
    // e counts the texts that element nper spreads over several boxes; without rper, or with nper
    // out of range, it is 0.
    const int e = rper && nper >= 0 && nper < int(sc.size()) ? int(sc[size_t(nper)].size()) : 0;
    // n is the last item index before any spread: with six elements and minus 0, u is 5 and n is
    // 3, giving items 0 to 3.
    const int n = u - 2 - minus;
    CheckItems = QStringList();
    // Sized up front, because the spread of nper takes e slots in place of one. Example: six
    // elements, rper, and nper 2 holding three texts give 3 + 3 + 1 - 1 = 6 slots.
    for (int i = 0; i < std::max(0, n + e + 1 - (rper ? 1 : 0)); ++i)
        CheckItems << QString();
    int shift = 0;
    for (int k = 0; k <= n; ++k) {
        // The item at nper - 1 stands for element nper. After its e texts, shift moves every later
        // item e - 1 places on. In the example, k 1 fills slots 1 to 3, and k 2 and k 3 land in
        // slots 4 and 5.
        if (k == nper - 1 && rper) {
            for (int j = 0; j < e && k + j < CheckItems.size(); ++j)
                CheckItems[k + j] = sc[size_t(nper)][j];
            shift = e - 1;
        } else if (k + shift >= 0 && k + shift < CheckItems.size()) {
            // Without sbornik the items start at element 1, so k reads k + 1; with sbornik, k
            // reads element k itself.
            CheckItems[k + shift] = k == nper - 1 ? naim : (sbornik ? text(k) : text(k + 1));
        }
    }
    SettingsKey = optt;
    // Mode is the number after the key's first three characters; Mode 4 widens the columns in
    // Form_Load.
    Mode = int(kv::convert::Val(optt.mid(3)));
}

void frmUrDial::Form_Load() {
    // Only OKButton_Click sets -1, so closing the dialog by the window's close button leaves this
    // 0, which reads as not confirmed.
    kv::core::App().RefreshAfterSave = 0;
    QString choice = kv::settings::GetSetting(kv::core::kUserSection, SettingsKey, QString());
    // A stored choice shorter than the list (none yet, or one saved for fewer items) is replaced
    // by all ticked, so choice.at(i) below never reads past its end.
    if (choice.size() < CheckItems.size()) choice = QString(CheckItems.size(), u'1');
    // Fifteen boxes a column; beyond thirty the dialog grows further columns, so that every
    // box that counts in the choice can be seen and changed.
    const int columns = std::max(2, int((CheckItems.size() + kRowsPerColumn - 1) / kRowsPerColumn));
    // Horizontal distance between columns; Mode 4 uses the wider one.
    const int pitch = Mode == 4 ? 3140 : 2640;
    for (int i = 0; i < CheckItems.size(); ++i) {
        auto* box = new QCheckBox(CheckItems[i], Frame1);
        const int column = i / kRowsPerColumn;
        box->setGeometry(Px(240 + column * pitch), Px(240 + 360 * (i % kRowsPerColumn)), Px(3255),
                         Px(375));
        box->setChecked(choice.at(i) == u'1');
        Ch1.push_back(box);
    }
    // With 40 items and a Mode other than 4 there are 3 columns, so the width is 4050 + 2640 =
    // 6690 before Px converts it.
    const int width = (Mode == 4 ? 7025 : 4050) + (columns - 2) * pitch;
    Frame1->setGeometry(Px(120), Px(120), Px(width - 315), Px(5775));
    OKButton->setGeometry(Px(120), Px(6000), Px(1215), Px(375));
    CancelButton->setGeometry(Px(1440), Px(6000), Px(1215), Px(375));
    cmdApply->setGeometry(Px(2760), Px(6000), Px(1215), Px(375));
    setFixedSize(Px(width), Px(6600));
}

void frmUrDial::OKButton_Click() {
    QString choice;
    for (const QCheckBox* box : Ch1)
        choice += box->isChecked() ? u'1' : u'0';
    kv::settings::SaveSetting(kv::core::kUserSection, SettingsKey, choice);
    // The choice is saved even when every box is cleared; only a choice with at least one tick
    // confirms and closes.
    if (choice.contains(u'1')) {
        kv::core::App().RefreshAfterSave = -1;
        accept();
        return;
    }
    // With nothing ticked the dialog stays open, so the user can tick a box or cancel.
    if (kv::core::frmMain* main = kv::core::frmMain::Instance())
        main->SetStatusText(QStringLiteral("Печатная форма не создана..."));
    kv::messages::Show(QStringLiteral("Графы для печати не выбраны. Печатная форма не создана."),
                       kv::messages::Icon::Information);
}

void frmUrDial::CancelButton_Click() {
    // Leaves RefreshAfterSave at 0, so the caller reads a cancel as not confirmed.
    kv::core::App().RefreshAfterSave = 0;
    reject();
}

}  // namespace kv::reports::ui
