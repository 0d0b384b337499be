#include "core/ui/unread_refusal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "core/app_state.h"
#include "core/illness_attendance.h"
#include "core/record_names.h"
#include "core/seams.h"
#include "core/step.h"
#include "core/ui/date_field.h"
#include "core/ui/dialogs.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/error.h"

namespace kv::core {

namespace {

using kv::messages::Answer;
using kv::messages::Buttons;
using kv::messages::Icon;

// The hand-over variables of the window that was open: a card opened from a card's refusal
// sets its own, and the card under it goes on with those it had.
class KeptHandOver {
  public:
    KeptHandOver() : app_(App()) {
        request_.registerCode = app_.CurrentRegisterCode;
        request_.recordId = app_.CurrentRecordId;
        request_.copyMode = app_.CopyMode;
        request_.copySourceId = app_.CopySourceId;
        request_.parentRecordId = app_.ParentRecordId;
        request_.secondRecordId = app_.SecondRecordId;
        request_.firstFilterId = app_.FirstFilterId;
        request_.secondFilterId = app_.SecondFilterId;
        request_.currentLineId = app_.CurrentLineId;
        request_.filterListIndex0 = app_.FilterListIndex0;
        request_.filterListIndex1 = app_.FilterListIndex1;
        request_.documentDate = app_.DocumentDate;
        request_.presetRowId = app_.PresetRowId;
        request_.presetFridgeId = app_.PresetFridgeId;
        request_.presetDate = app_.PresetDate;
        request_.attendanceEditDate = app_.AttendanceEditDate;
        refresh_ = app_.RefreshAfterSave;
        cancelled_ = app_.CancelledFlag;
        periodEnd_ = app_.PeriodEndDate;
    }
    ~KeptHandOver() {
        app_.HandOver(request_);
        app_.RefreshAfterSave = refresh_;
        app_.CancelledFlag = cancelled_;
        app_.PeriodEndDate = periodEnd_;
    }
    KeptHandOver(const KeptHandOver&) = delete;
    KeptHandOver& operator=(const KeptHandOver&) = delete;

  private:
    AppState& app_;
    OpenRequest request_;
    int refresh_ = 0, cancelled_ = 0;
    QDate periodEnd_;
};

// A day off whose day does not read, given a day or deleted: it has no card of its own.
class DayOffMend : public QDialog {
  public:
    DayOffMend(kv::dao::Database& db, qint32 id, const QString& stored, QWidget* parent)
        : QDialog(parent), db_(db), id_(id) {
        setObjectName(QStringLiteral("DayOffMend"));
        setWindowTitle(RegisterTitles(RegDaysOff));
        SetFixedDialogFlags(*this);
        QString text = QStringLiteral(
                           "Дата выходного дня записана в виде, который программа не "
                           "может прочитать: «") +
                       stored + u'»';
        if (const QString days = PossibleDaysText(stored); !days.isEmpty())
            text += QStringLiteral(" (может быть ") + days + u')';
        text += QStringLiteral(".\nУкажите дату этого выходного дня или удалите запись.");
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        auto* caption = new QLabel(QStringLiteral("Дата:"), this);
        date_ = new DateField(this);
        date_->setObjectName(QStringLiteral("Date"));
        date_->setAllowEmpty(true);
        date_->setValue({});
        // The day as stored, until she types one.
        date_->setSpecialValueText(stored);
        caption->setBuddy(date_);
        auto* ok = new QPushButton(QStringLiteral("ОК"), this);
        ok->setObjectName(QStringLiteral("Ok"));
        auto* remove = new QPushButton(QStringLiteral("Удалить запись"), this);
        remove->setObjectName(QStringLiteral("Delete"));
        auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
        cancel->setObjectName(QStringLiteral("Cancel"));
        for (QPushButton* b : {ok, remove, cancel})
            b->setAutoDefault(false);
        // Enter gives the day, as in every card; Ctrl+Enter too.
        ok->setDefault(true);
        for (const QKeySequence& keys :
             {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
            connect(new QShortcut(keys, this), &QShortcut::activated, ok, &QPushButton::click);
        auto* row = new QHBoxLayout;
        row->addWidget(caption);
        row->addWidget(date_);
        row->addStretch();
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(remove);
        buttons->addWidget(cancel);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label);
        layout->addLayout(row);
        layout->addLayout(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        date_->setFocus();
        connect(ok, &QPushButton::clicked, this, [this] { give(); });
        connect(remove, &QPushButton::clicked, this, [this] { drop(); });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }

  private:
    void give() {
        if (!FinishTypedBoxes(*this)) return;
        const QDate day = date_->value();
        if (!day.isValid()) {
            kv::messages::Show(QStringLiteral("Укажите дату выходного дня."), Icon::Exclamation);
            date_->setFocus();
            return;
        }
        const QString date = kv::convert::FormatDate(day);
        try {
            kv::dao::Transaction transaction(db_);
            const kv::dao::Recordset same =
                db_.OpenRecordset(QStringLiteral("SELECT IDV FROM vih WHERE IDV<>? AND ") +
                                      DaysSql(QStringLiteral("vdate")),
                                  QVariantList{id_} + OnDay(day));
            if (!same.Eof()) {
                kv::messages::Show(date + QStringLiteral(" уже отмечен выходным днем. Укажите "
                                                         "другую дату или удалите эту запись."),
                                   Icon::Exclamation);
                date_->setFocus();
                return;
            }
            db_.Execute(QStringLiteral("UPDATE vih SET vdate=? WHERE IDV=?"), {day, id_});
            // A day an illness holds loses its mark with it, as a day off set in the grid.
            const std::vector<ChildAttendance> plans = IllnessAttendanceOfDays(db_, {day});
            if (!plans.empty()) {
                if (kv::messages::Show(
                        DaysOffQuestion(
                            date + QStringLiteral(" входит в период болезни детей, их "
                                                  "отметки в журнале посещаемости "
                                                  "изменятся:"),
                            plans,
                            QStringLiteral("Сделать ") + date + QStringLiteral(" выходным днем?")),
                        Icon::Question, Buttons::YesNo, Answer::No) != Answer::Yes)
                    return;
                for (const ChildAttendance& child : plans)
                    WriteIllnessAttendance(db_, child.child, child.plan);
            }
            transaction.commit();
        } catch (const kv::Error&) {
            TellFailure(QStringLiteral("Дата выходного дня не записана."));
            return;
        }
        accept();
    }

    void drop() {
        if (!AskDelete(DeleteQuestion({RegisterTitles(RegDaysOff) + QStringLiteral(" — дата «") +
                                       date_->specialValueText() + u'»'},
                                      {}, QStringLiteral("Удалить запись?"))))
            return;
        try {
            db_.Execute(QStringLiteral("DELETE FROM vih WHERE IDV=?"), {id_});
        } catch (const kv::Error&) {
            TellFailure(QStringLiteral("Запись не удалена."));
            return;
        }
        accept();
    }

    kv::dao::Database& db_;
    qint32 id_;
    DateField* date_ = nullptr;
};

void OpenDayOff(qint32 id) {
    auto& db = *App().AppDb;
    const kv::dao::Recordset rs =
        db.OpenRecordset(QStringLiteral("SELECT vdate FROM vih WHERE IDV=?"), {id});
    if (rs.Eof()) return;
    DayOffMend window(db, id, kv::convert::ToText(rs.Value(0)).trimmed(),
                      QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                        : kv::messages::DialogParent());
    kv::messages::Exec(window);
}

// Opens one named record where she gives it a day; false when it cannot be opened.
bool OpenNamed(const NamedRecord& record) {
    if (!App().AppDb || record.id == 0) return false;
    if (record.code == RegDaysOff) {
        OpenDayOff(record.id);
        return true;
    }
    const std::function<void()>& open = MainSeams().OpenRecordEditor;
    if (!open) return false;
    const KeptHandOver kept;
    OpenRequest request;
    request.registerCode = record.code;
    request.recordId = record.id;
    App().HandOver(request);
    open();
    return true;
}

}  // namespace

QString OpenUnreadQuestion(int count) {
    return count == 1 ? QStringLiteral("Открыть эту запись, чтобы указать дату?")
                      : QStringLiteral("Открыть эти записи по очереди, чтобы указать даты?");
}

bool TellUnreadRefusal(const QString& text, const std::vector<NamedRecord>& named, Icon icon) {
    std::vector<NamedRecord> records;
    for (const NamedRecord& r : named)
        if (r.id != 0 && std::find(records.begin(), records.end(), r) == records.end())
            records.push_back(r);
    if (records.empty()) {
        kv::messages::Show(text, icon);
        return false;
    }
    // «Нет» is proposed: the Enter that closed the refusal before closes it as it did.
    if (kv::messages::Show(
            text + QStringLiteral("\r\n\r\n") + OpenUnreadQuestion(int(records.size())), icon,
            Buttons::YesNo, Answer::No) != Answer::Yes)
        return false;
    bool opened = false;
    for (const NamedRecord& r : records)
        opened = OpenNamed(r) || opened;
    return opened;
}

}  // namespace kv::core
