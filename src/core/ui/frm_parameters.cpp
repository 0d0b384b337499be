/*
 * Loads, edits and saves the program's parameters: the month the school year starts, the 5- or
 * 6-day week, whether stock is kept and the update service's timeout, all in the database's INF
 * row, plus the service login and password, kept in the settings. LoadParameters and
 * SaveParameters both work on a ParametersValues. The frmParameters dialog fills its controls from
 * LoadParameters when it is built and passes values() to SaveParameters on OK. The password goes
 * through a cipher pair set by SetPasswordCipher and is neither read nor written unless both
 * halves are set. A database failure on load keeps the designed values; on save it is reported,
 * and the account settings are still stored.
 */
#include "core/ui/frm_parameters.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "core/app_state.h"
#include "core/manual.h"
#include "core/setting_keys.h"
#include "core/ui/dialogs.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/settings.h"

namespace kv::core {

namespace {

// The account keys sit in the same settings section as the program's other settings.
const QString kAccountSection = kSettingsSection;
const QString kServiceLoginKey = QStringLiteral("Логин");
const QString kServicePasswordKey = QStringLiteral("Пароль");

// Function-local statics that start default-constructed, so HasPasswordCipher stays false until
// SetPasswordCipher fills both.
TextTransform& Encrypt() {
    static TextTransform f;
    return f;
}
PasswordReader& Decrypt() {
    static PasswordReader f;
    return f;
}

// A stored Boolean: -1/0 as the file keeps them, Null stays unset.
std::optional<bool> StoredBool(const QVariant& v) {
    // An invalid or Null value gives nullopt, so the caller's value_or supplies the default.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    // Any nonzero number is true, so the stored -1 reads as true.
    if (ok) return n != 0;
    // Text that is not a number is left to convert::ToBool.
    return kv::convert::ToBool(v.toString());
}

QGroupBox* BoldFrame(const QString& caption, const QString& name) {
    auto* box = new QGroupBox(caption);
    box->setObjectName(name);
    QFont font = box->font();
    font.setBold(true);
    box->setFont(font);
    return box;
}

// Children of a bold frame keep the normal weight.
template <class W>
W* Plain(W* w) {
    QFont font = w->font();
    font.setBold(false);
    w->setFont(font);
    return w;
}

// Index i is the year that starts in month i+1, so Option3[i] means mes = i+1: "Сентябрь-август"
// is index 8, mes 9.
const char* const kSchoolYears[12] = {
    "Январь-декабрь",  "Февраль-январь",   "Март-февраль",   "Апрель-март",
    "Май-апрель",      "Июнь-май",         "Июль-июнь",      "Август-июль",
    "Сентябрь-август", "Октябрь-сентябрь", "Ноябрь-октябрь", "Декабрь-ноябрь",
};

}  // namespace

void SetPasswordCipher(TextTransform encrypt, PasswordReader decrypt) {
    Encrypt() = std::move(encrypt);
    Decrypt() = std::move(decrypt);
}

bool HasPasswordCipher() {
    return Encrypt() && Decrypt();
}

int ParseTimeout(const QString& text) {
    double n = 0;
    // Text that Val cannot read counts as 0, which then falls back to the default below.
    if (!kv::ContinueOnError("frmParameters", [&] { n = kv::convert::Val(text); })) n = 0;
    // Rounds half to even, so "2.5" gives 2 and "3.5" gives 4.
    const double rounded = kv::convert::RoundHalfEven(n);
    // A long field: a value it cannot hold is no timeout either.
    if (rounded == 0 || !std::isfinite(rounded) || rounded > std::numeric_limits<qint32>::max() ||
        rounded < std::numeric_limits<qint32>::min())
        return kDefaultServiceTimeout;
    return static_cast<int>(rounded);
}

ParametersValues LoadParameters() {
    // Starts from the designed values in ParametersValues; the database and the settings only
    // overwrite them.
    ParametersValues v;
    if (App().AppDb) {
        // An unreadable row leaves the designed values.
        kv::ContinueOnError("frmParameters", [&] {
            // Only the first row of INF is read.
            kv::dao::Recordset rs =
                App().AppDb->OpenRecordset(QStringLiteral("select * from INF;"));
            if (!rs.Eof()) {
                bool ok = false;
                const int mes = rs.Value(QStringLiteral("mes")).toInt(&ok);
                // A mes that is not a number or lies outside 1..12 keeps the designed month,
                // because Form_Load uses it as an index into Option3.
                if (ok && mes >= 1 && mes <= 12) v.mes = mes;
                v.fiveWeek = StoredBool(rs.Value(QStringLiteral("5week"))).value_or(false);
                // A missing VestSkl means stock is kept, while a missing 5week means a 6-day week.
                v.keepStock = StoredBool(rs.Value(QStringLiteral("VestSkl"))).value_or(true);
                const QVariant t = rs.Value(QStringLiteral("TaimOut"));
                // TaimOut is taken as stored, without ParseTimeout, so a stored 0 reaches the
                // dialog as 0.
                if (t.isValid() && !t.isNull()) v.timeout = t.toInt();
            }
        });
    }
    // The login is read even when no database is open.
    v.login = kv::settings::GetSetting(kAccountSection, kServiceLoginKey);
    if (HasPasswordCipher()) {
        // The reading carries the text and a problem; a non-empty problem means the stored value
        // could not be deciphered.
        const PasswordReading stored =
            Decrypt()(kv::settings::GetSetting(kAccountSection, kServicePasswordKey));
        v.password = stored.text;
        v.passwordProblem = stored.problem;
    }
    return v;
}

// Writes the database part and the account part independently: the settings are written even when
// the database write fails, and the result reports only the database part.
bool SaveParameters(const ParametersValues& values, QString* error) {
    bool saved = true;
    if (App().AppDb) {
        try {
            kv::dao::Recordset rs = App().AppDb->OpenRecordset(QStringLiteral("INF"));
            // With no row there is nothing to edit; the thrown error turns into saved = false and
            // its description.
            if (rs.Eof())
                throw kv::Error(kv::err::NoCurrentRecord,
                                QStringLiteral("В базе данных нет строки параметров."));
            rs.Edit();
            rs.SetValue(QStringLiteral("5week"), values.fiveWeek);
            rs.SetValue(QStringLiteral("TaimOut"),
                        values.timeout == 0 ? kDefaultServiceTimeout : values.timeout);
            rs.SetValue(QStringLiteral("mes"), values.mes);
            rs.SetValue(QStringLiteral("VestSkl"), values.keepStock);
            rs.Update();
        } catch (const kv::Error& e) {
            saved = false;
            if (error) *error = e.description();
        } catch (const std::exception& e) {
            saved = false;
            if (error) *error = QString::fromLocal8Bit(e.what());
        }
    }
    kv::settings::SaveSetting(kAccountSection, kServiceLoginKey, values.login);
    // Never in clear: without the cipher the stored password is left as it is. A stored value
    // that cannot be read now (its key is away) is kept unless a new password was typed.
    const bool keepUnreadable = !values.passwordProblem.isEmpty() && values.password.isEmpty();
    if (HasPasswordCipher() && !keepUnreadable)
        kv::settings::SaveSetting(
            kAccountSection, kServicePasswordKey,
            values.password.isEmpty() ? QString() : Encrypt()(values.password));
    return saved;
}

// Builds the controls, loads the stored values and then fixes the size.
frmParameters::frmParameters(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmParameters"));
    setWindowTitle(QStringLiteral("Параметры"));
    SetFixedDialogFlags(*this);
    setModal(true);

    auto* Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);

    // Left column.
    auto* Frame2 = BoldFrame(QStringLiteral("Учебный год:"), QStringLiteral("Frame2"));
    auto* years = new QGridLayout(Frame2);
    for (int i = 0; i < 12; ++i) {
        auto* option = Plain(new QRadioButton(QString::fromUtf8(kSchoolYears[i])));
        option->setObjectName(QStringLiteral("Option3_%1").arg(i));
        // Row i % 6, column i / 6: January to June fill the first column and July to December the
        // second, so i = 8 lands in row 2, column 1.
        years->addWidget(option, i % 6, i / 6);
        Option3.push_back(option);
    }
    // A designed default, replaced by Form_Load.
    Option3[0]->setChecked(true);

    auto* Frame3 = BoldFrame(QStringLiteral("Рабочая неделя:"), QStringLiteral("Frame3"));
    auto* week = new QHBoxLayout(Frame3);
    Option1 = Plain(new QRadioButton(QStringLiteral("5-дневная")));
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = Plain(new QRadioButton(QStringLiteral("6-дневная")));
    Option2->setObjectName(QStringLiteral("Option2"));
    Option1->setChecked(true);
    week->addWidget(Option1);
    week->addWidget(Option2);

    auto* Frame4 =
        BoldFrame(QStringLiteral("Параметры складского учета:"), QStringLiteral("Frame4"));
    auto* stock = new QVBoxLayout(Frame4);
    Check1 = Plain(new QCheckBox(QStringLiteral("Вести складской учет")));
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    stock->addWidget(Check1);

    auto* left = new QVBoxLayout;
    left->addWidget(Frame2);
    left->addWidget(Frame3);
    left->addWidget(Frame4);
    left->addStretch();

    // Right column: the update service.
    auto* Frame10 =
        BoldFrame(QStringLiteral("Автоматическое обновление:"), QStringLiteral("Frame10"));
    auto* service = new QGridLayout(Frame10);
    Text2 = Plain(new QPlainTextEdit);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    Text2->setTabChangesFocus(true);
    // Limits the read-only server address to about three lines of text.
    Text2->setMaximumHeight(Text2->fontMetrics().lineSpacing() * 3 + 12);
    Text3 = Plain(new QLineEdit);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text4 = Plain(new QLineEdit);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text5 = Plain(new QLineEdit);
    Text5->setObjectName(QStringLiteral("Text5"));
    Text5->setEchoMode(QLineEdit::Password);
    auto* account = new QLabel(QStringLiteral(
        "Авторизация для сервиса автообновления (Логин  Пароль заполняются обязательно):"));
    account->setWordWrap(true);
    auto label = [](const QString& text, QWidget* buddy) {
        auto* l = Plain(new QLabel(text));
        l->setBuddy(buddy);
        return l;
    };
    service->addWidget(label(QStringLiteral("Сервер"), Text2), 0, 0, Qt::AlignTop);
    service->addWidget(Text2, 0, 1);
    service->addWidget(label(QStringLiteral("Таймаут"), Text3), 1, 0);
    service->addWidget(Text3, 1, 1);
    service->addWidget(account, 2, 0, 1, 2);
    service->addWidget(label(QStringLiteral("Логин"), Text4), 3, 0);
    service->addWidget(Text4, 3, 1);
    service->addWidget(label(QStringLiteral("Пароль"), Text5), 4, 0);
    service->addWidget(Text5, 4, 1);
    PasswordNote = Plain(new QLabel);
    PasswordNote->setObjectName(QStringLiteral("PasswordNote"));
    PasswordNote->setWordWrap(true);
    PasswordNote->hide();
    service->addWidget(PasswordNote, 5, 0, 1, 2);
    // The empty stretching row keeps the fields at the top of the frame.
    service->setRowStretch(6, 1);

    OKButton = new QPushButton(QStringLiteral("OK"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Отмена"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Only OK is the default button, so Enter confirms the dialog.
    CancelButton->setAutoDefault(false);
    Комманда2 = new QPushButton(QStringLiteral("Помощь"));
    Комманда2->setObjectName(QStringLiteral("Комманда2"));
    Комманда2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(Комманда2);

    auto* right = new QVBoxLayout;
    right->addWidget(Frame10, 1);
    right->addLayout(buttons);

    auto* columns = new QHBoxLayout(Frame1);
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Frame1);

    connect(OKButton, &QPushButton::clicked, this, &frmParameters::OKButton_Click);
    // Esc reaches reject(), which the cancel button's own handler mirrors.
    connect(CancelButton, &QPushButton::clicked, this, &frmParameters::CancelButton_Click);
    connect(Комманда2, &QPushButton::clicked, this, &frmParameters::ShowHelp);

    // Runs before setFixedSize so that the size includes the password note that Form_Load may
    // show.
    Form_Load();
    setFixedSize(sizeHint());
}

void frmParameters::Form_Load() {
    const ParametersValues v = LoadParameters();
    // Safe to index because LoadParameters only accepts mes from 1 to 12.
    Option3[v.mes - 1]->setChecked(true);
    (v.fiveWeek ? Option1 : Option2)->setChecked(true);
    Check1->setChecked(v.keepStock);
    Text2->setPlainText(UpdateServiceAddress());
    Text3->setText(QString::number(v.timeout));
    Text4->setText(v.login);
    Text5->setText(v.password);
    // Kept so that values() hands the problem back and SaveParameters leaves the unreadable
    // password as it is unless a new one is typed.
    passwordProblem_ = v.passwordProblem;
    if (!passwordProblem_.isEmpty()) {
        PasswordNote->setText(QStringLiteral("Сохраненный пароль не удается прочитать: ") +
                              passwordProblem_ +
                              QStringLiteral(". Он останется прежним, пока не введен новый."));
        PasswordNote->show();
        Text5->setPlaceholderText(QStringLiteral("сохранен, не читается"));
    }
    // Without the cipher, SaveParameters would ignore the field, so it is disabled instead of
    // letting edits silently vanish.
    if (!HasPasswordCipher()) {
        Text5->setEnabled(false);
        Text5->setToolTip(QStringLiteral("Пароль сейчас нельзя изменить."));
    }
}

ParametersValues frmParameters::values() const {
    ParametersValues v;
    // The first checked year option gives the month; if none is checked, the designed mes stays.
    for (int i = 0; i < Option3.size(); ++i) {
        if (Option3[i]->isChecked()) {
            v.mes = i + 1;
            break;
        }
    }
    v.fiveWeek = Option1->isChecked();
    v.keepStock = Check1->isChecked();
    // A blank, zero or unreadable timeout becomes the default.
    v.timeout = ParseTimeout(Text3->text());
    v.login = Text4->text();
    v.password = Text5->text();
    v.passwordProblem = passwordProblem_;
    return v;
}

void frmParameters::OKButton_Click() {
    QString error;
    if (!SaveParameters(values(), &error))
        // The account was stored; the user must know that the database values were not.
        kv::messages::Show(QStringLiteral("Не удалось сохранить параметры базы данных. ") + error,
                           kv::messages::Icon::Exclamation);
    // The dialog closes with accept even when the database part failed, after the message has been
    // shown.
    accept();
}

void frmParameters::CancelButton_Click() {
    reject();
}

void frmParameters::ShowHelp() {
    // An error while opening the manual is passed to ContinueOnError.
    kv::ContinueOnError("frmParameters", [] { OpenUserManual(); });
}

}  // namespace kv::core
