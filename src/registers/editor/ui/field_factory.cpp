#include "registers/editor/ui/field_factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/app_state.h"
#include "core/lookup_lists.h"
#include "core/placement.h"
#include "core/registers.h"
#include "core/ui/box_hint.h"
#include "core/ui/combo_typeahead.h"
#include "core/ui/dispatcher.h"
#include "core/ui/lookup_lists.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/box_rules.h"
#include "registers/editor/editor_opening.h"
#include "registers/editor/ui/field_controls.h"

namespace kv::registers::editor::ui {

using kv::core::Px;

namespace {

// Two lines of the window's font are taller than a row of the grid, so wrapped captions on
// neighbouring rows would run into each other: a wrapped caption gets the largest font, in
// steps of half a point, whose lines keep within `height`.
void FitWrappedCaption(QLabel& label, int width, int height) {
    constexpr double kSmallest = 6;
    QFont font = label.font();
    if (font.pointSizeF() <= 0) return;
    auto linesHeight = [&] {
        return QFontMetrics(font)
            .boundingRect(QRect(0, 0, width, 10 * height),
                          int(label.alignment()) | Qt::TextWordWrap, label.text())
            .height();
    };
    while (font.pointSizeF() > kSmallest && linesHeight() > height)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label.setFont(font);
}

bool TakesTyping(const QWidget* control) {
    if (!control || !control->isEnabled() || control->focusPolicy() == Qt::NoFocus) return false;
    if (qobject_cast<const QLabel*>(control)) return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(control)) return !line->isReadOnly();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) return !memo->isReadOnly();
    return true;
}

template <typename T>
T* Put(std::vector<T*>& array, int i, T* control) {
    if (array.size() <= size_t(i)) array.resize(size_t(i) + 1, nullptr);
    array[size_t(i)] = control;
    return control;
}

}  // namespace

DateField* FieldControls::DateAt(int i) const {
    if (i < 0 || i >= int(DT1.size())) return nullptr;
    return qobject_cast<DateField*>(DT1[size_t(i)]);
}

FieldFactory::FieldFactory(FieldControls& controls, QWidget* window)
    : QObject(window), c_(controls), window_(window) {}

void FieldFactory::Begin(std::span<const EditorField> fields, QWidget* frame,
                         const FieldGrid& grid) {
    fields_ = fields;
    frame_ = frame;
    grid_ = grid;
    fieldOf_.clear();
    refused_.clear();
    const size_t n = fields.size();
    c_.Text1.assign(n, nullptr);
    c_.Cm1.assign(n, nullptr);
    c_.Ch1.assign(n, nullptr);
    c_.DT1.assign(n, nullptr);
    c_.Text2.assign(n, nullptr);
    c_.Cm2.assign(n, nullptr);
    c_.Text3.assign(n, nullptr);
    c_.UpDn1.assign(n, nullptr);
    c_.Label1.assign(n, nullptr);
}

QRect FieldFactory::ControlRect(const FieldCell& cell, int width, int height, int top,
                                int offset) const {
    return {Px(grid_.labelColumnWidth + cell.column * grid_.columnPitch + offset),
            Px(top + cell.row * grid_.rowPitch), Px(width), Px(height)};
}

void FieldFactory::Watch(QWidget* control, int i) {
    fieldOf_[control] = i;
    control->installEventFilter(this);
}

QWidget* FieldFactory::MakeControl(int i, const FieldCell& cell) {
    const EditorField& field = FieldAt(i);
    const int width = int(field.span * grid_.spanUnit);
    const bool locked = field.locked == 1;
    const auto named = [i](QWidget* w, const char* array) {
        w->setObjectName(QString::fromLatin1(array) + u'_' + QString::number(i));
        return w;
    };
    QWidget* control = nullptr;
    switch (field.kind) {
        case FieldKind::Text: {
            auto* box = Put(c_.Text1, i, new QLineEdit(frame_));
            box->setReadOnly(locked);
            if (field.listOrLength > 0) box->setMaxLength(field.listOrLength);
            box->setGeometry(ControlRect(cell, width, 315));
            control = named(box, "Text1");
            break;
        }
        case FieldKind::Year: {
            auto* box = Put(c_.Text3, i, new QLineEdit(frame_));
            box->setReadOnly(locked);
            if (field.listOrLength > 0) box->setMaxLength(field.listOrLength);
            auto* spin = Put(c_.UpDn1, i, new UpDown(box, frame_));
            named(spin, "UpDn1");
            spin->setGeometry(ControlRect(cell, 255, 315, 240, width - 255));
            spin->show();
            box->setGeometry(ControlRect(cell, width - 255, 315));
            control = named(box, "Text3");
            break;
        }
        case FieldKind::Memo: {
            auto* box = Put(c_.Text2, i,
                            static_cast<QPlainTextEdit*>(
                                new kv::boxes::LimitedText(field.listOrLength, frame_)));
            box->setReadOnly(locked);
            box->setTabChangesFocus(true);
            box->setGeometry(ControlRect(cell, width, 675));
            control = named(box, "Text2");
            break;
        }
        case FieldKind::List:
        case FieldKind::ListSecondStyle: {
            const bool first = field.kind == FieldKind::List;
            auto* combo = Put(first ? c_.Cm1 : c_.Cm2, i, new QComboBox(frame_));
            kv::core::AttachTypeAhead(*combo);
            if (locked && grid_.lockDisables) combo->setEnabled(false);
            if (locked && !grid_.lockDisables) combo->lineEdit()->setReadOnly(true);
            // A click in the list's text is a reach for the list as well.
            if (first) Watch(combo->lineEdit(), i);
            combo->setGeometry(ControlRect(cell, width, 315));
            control = named(combo, first ? "Cm1" : "Cm2");
            break;
        }
        case FieldKind::CheckBox: {
            auto* box = Put(c_.Ch1, i, new QCheckBox(frame_));
            box->setGeometry(ControlRect(cell, grid_.checkBoxWidth, 255, 320));
            control = named(box, "Ch1");
            break;
        }
        case FieldKind::Time:
            if (!grid_.timeIsDate) {
                auto* box = new TimeField(frame_);
                Put(c_.DT1, i, static_cast<QDateTimeEdit*>(box));
                box->setGeometry(ControlRect(cell, width, 315));
                control = named(box, "DT1");
                break;
            }
            [[fallthrough]];
        case FieldKind::Date: {
            auto* box = new DateField(frame_);
            Put(c_.DT1, i, static_cast<QDateTimeEdit*>(box));
            if (locked && grid_.lockDisables) box->setEnabled(false);
            box->setGeometry(ControlRect(cell, width, 315));
            control = named(box, "DT1");
            break;
        }
        default:
            return nullptr;
    }
    control->show();
    Watch(control, i);
    return control;
}

QLabel* FieldFactory::MakeCaption(int i, const FieldCell& cell) {
    const EditorField& field = FieldAt(i);
    auto* label = Put(c_.Label1, i, new QLabel(field.Caption(), frame_));
    label->setObjectName(QStringLiteral("Label1_%1").arg(i));
    const bool heading = field.kind == FieldKind::Heading;
    const int width = heading ? grid_.labelColumnWidth + int(2 * grid_.spanUnit)
                              : grid_.labelColumnWidth - grid_.captionGap;
    int top = 340 + cell.captionRow * grid_.rowPitch;
    int height = 255;
    const Qt::Alignment vertical = grid_.centreCaptions ? Qt::AlignVCenter : Qt::AlignTop;
    if (heading) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    label->setAlignment((heading || grid_.captionsLeft ? Qt::AlignLeft : Qt::AlignRight) |
                        vertical);
    const auto fitsOneLine = [&] {
        return QFontMetrics(label->font()).horizontalAdvance(field.Caption()) <= Px(width);
    };
    if (!heading && !fitsOneLine()) {
        top -= 120;
        height = 435;
        label->setWordWrap(true);
        if (grid_.shrinkWrappedCaptions) {
            FitWrappedCaption(*label, Px(width), Px(grid_.rowPitch));
            // A caption that the smaller font fits on one line stands as one-line captions do.
            if (fitsOneLine()) {
                top += 120;
                height = 255;
                label->setWordWrap(false);
            }
        }
    }
    if (grid_.centreCaptions && !heading) {
        // The caption's box sits lower than its control's, where a baseline-aligned caption
        // would; these captions centre their text, so the box is centred on the control.
        const bool box = field.kind == FieldKind::CheckBox;
        const int controlTop = (box ? 320 : 240) + cell.row * grid_.rowPitch;
        const int controlBottom = controlTop + (box ? 255 : 315);
        top += (controlTop + controlBottom) / 2 - (2 * top + height) / 2;
    }
    label->setGeometry(Px(grid_.captionLeft + cell.column * grid_.columnPitch), Px(top), Px(width),
                       Px(height));
    label->show();
    return label;
}

void FieldFactory::ReportChanges(int i) {
    const auto report = [this, i] {
        if (changed) changed(i);
    };
    const size_t k = size_t(i);
    if (QLineEdit* box = c_.Text1[k] ? c_.Text1[k] : c_.Text3[k])
        connect(box, &QLineEdit::textChanged, this, report);
    if (QPlainTextEdit* box = c_.Text2[k]) connect(box, &QPlainTextEdit::textChanged, this, report);
    if (QComboBox* combo = c_.Cm1[k] ? c_.Cm1[k] : c_.Cm2[k]) {
        // An entry the type-ahead only offers is not hers: the rules that hang on the list (the
        // lists that depend on it) run on her choice.
        kv::core::OnChosenEntry(*combo, this, report);
        if (QLineEdit* edit = combo->lineEdit())
            connect(edit, &QLineEdit::textEdited, this, [this, i] {
                if (typed) typed(i);
            });
    }
    if (QCheckBox* box = c_.Ch1[k]) connect(box, &QCheckBox::toggled, this, report);
    if (QDateTimeEdit* box = c_.DT1[k]) {
        if (c_.DateAt(i))
            connect(box, &QDateTimeEdit::dateChanged, this, report);
        else
            connect(box, &QDateTimeEdit::timeChanged, this, report);
    }
}

QWidget* FieldFactory::Control(int i) const {
    if (i < 0 || i >= int(fields_.size())) return nullptr;
    const size_t k = size_t(i);
    switch (FieldAt(i).kind) {
        case FieldKind::Text:
        case FieldKind::Password:
            return c_.Text1[k];
        case FieldKind::List:
            return c_.Cm1[k];
        case FieldKind::CheckBox:
            return c_.Ch1[k];
        case FieldKind::Date:
        case FieldKind::Time:
            return c_.DT1[k];
        case FieldKind::Memo:
            return c_.Text2[k];
        case FieldKind::ListSecondStyle:
            return c_.Cm2[k];
        case FieldKind::Year:
            return c_.Text3[k];
        case FieldKind::Heading:
            return c_.Label1[k];
        default:
            return nullptr;
    }
}

int FieldFactory::FieldOf(const QObject* object) const {
    for (const QObject* o = object; o && o != window_; o = o->parent()) {
        const auto found = fieldOf_.find(o);
        if (found != fieldOf_.end()) return found->second;
    }
    return -1;
}

void FieldFactory::ChainTabOrder(std::initializer_list<QWidget*> after) {
    QWidget* previous = nullptr;
    const auto chain = [&](QWidget* next) {
        if (!next) return;
        if (previous) QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (int i = 0; i < int(fields_.size()); ++i)
        if (FieldAt(i).kind != FieldKind::Heading) chain(Control(i));
    for (QWidget* widget : after)
        chain(widget);
}

bool FieldFactory::EnterPressed(int i) {
    if (i < 0 || i >= int(fields_.size())) return false;
    const FieldKind kind = FieldAt(i).kind;
    if (!(grid_.enterMovesOn & KindBit(kind))) return false;
    // A list's text that names no entry gives the entry back first, seen before she moves on.
    if (auto* list = qobject_cast<QComboBox*>(Control(i))) {
        if (kv::core::GiveBackBeforeEnter(*list)) return true;
        // The entry it shows is her choice before the next field is chosen: the fields it
        // enables are reached.
        kv::core::ComboKeepListValue(*list);
    }
    FocusNext(i);
    return kind != FieldKind::Memo;
}

void FieldFactory::FocusNext(int i) {
    const int j = NextFieldIndex(fields_, i);
    QWidget* target = j >= int(fields_.size()) ? afterLast_ : Control(j);
    if (target && target->isEnabled() && target->focusPolicy() != Qt::NoFocus &&
        !qobject_cast<QLabel*>(target))
        target->setFocus(Qt::TabFocusReason);
}

bool FieldFactory::FocusFirst() {
    for (int i = 0; i < int(fields_.size()); ++i)
        if (QWidget* control = Control(i); TakesTyping(control)) {
            control->setFocus(Qt::TabFocusReason);
            return true;
        }
    return false;
}

void FieldFactory::FocusField(int i, bool selectAll) {
    QWidget* control = Control(i);
    if (!control || !control->isEnabled() || qobject_cast<QLabel*>(control)) return;
    keepText_ = control;
    control->setFocus(Qt::OtherFocusReason);
    // The focus arrives now, or when the window is active again after the message.
    if (control->hasFocus()) keepText_ = nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        if (selectAll)
            line->selectAll();
        else
            line->end(false);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        if (selectAll)
            memo->selectAll();
        else
            memo->moveCursor(QTextCursor::End);
    }
}

bool FieldFactory::ExplainEmptyList(int i, bool atSave) {
    if (i < 0 || i >= int(fields_.size())) return false;
    const EditorField& field = FieldAt(i);
    QComboBox* combo = c_.Cm1[size_t(i)];
    if (field.kind != FieldKind::List || !combo || combo->count() > 0 || !combo->isEnabled())
        return false;
    if (!atSave && field.requirement != Requirement::Required &&
        field.requirement != Requirement::Unique)
        return false;
    const kv::core::ListSource* source = kv::core::SourceOfList(field.listOrLength);
    if (!source ||
        (!atSave && std::find(explained_.begin(), explained_.end(), i) != explained_.end()))
        return false;
    // A list of batches is empty for want of stock only when nothing at all is in stock: else
    // it waits for the medicine it lists the batches of.
    if (source->book == kv::core::kStockOnHand &&
        !kv::core::LookupItems(kv::core::App().AppDb.get(), kv::core::list_kind::AllBatches,
                               kv::core::AppLookupInputs())
             .isEmpty())
        return false;
    // A list that an earlier field's choice decides is empty for that choice, or until there is
    // one.
    int parent = -1;
    qint32 parentKey = 0;
    if (source->parentKind >= 0) {
        for (int j = 0; j < i && parent < 0; ++j)
            if (FieldAt(j).kind == FieldKind::List && FieldAt(j).listOrLength == source->parentKind)
                parent = j;
        if (parent < 0) return false;
    }
    explained_.push_back(i);
    const QString list =
        QStringLiteral("Список \"") + field.Caption() + QStringLiteral("\" пуст: ");
    if (parent >= 0) {
        QComboBox& chosen = *c_.Cm1[size_t(parent)];
        if (chosen.currentIndex() < 0) {
            kv::messages::Show(list + QStringLiteral("сначала выберите \"") +
                                   FieldAt(parent).Caption() + QStringLiteral("\"."),
                               kv::messages::Icon::Information);
            FocusField(parent);
            return true;
        }
        parentKey = chosen.currentData(kv::core::kItemDataRole).toInt();
    }
    if (source->book == kv::core::kStockOnHand) {
        // The balance is that of the record's or document's day: a later receipt does not count.
        const QDate day = kv::core::WorkingDate(kv::core::AppLookupInputs().documentDate);
        kv::messages::Show(list + QStringLiteral("на складе нет остатков на ") +
                               kv::convert::FormatDate(day) +
                               QStringLiteral(". Проверьте дату или сначала оформите приход в "
                                              "документе \"Приход\"."),
                           kv::messages::Icon::Exclamation);
        if (atSave) FocusField(i);
        return true;
    }
    const QString book = QStringLiteral("\"") + kv::core::RegisterTitles(source->book) + u'"';
    const QString part = QString::fromUtf8(source->part);
    const QString why =
        parent >= 0
            ? QString::fromUtf8(source->forChoice).arg(c_.Cm1[size_t(parent)]->currentText()) + u'.'
        : part.isEmpty()
            ? QStringLiteral("справочник ") + book + QStringLiteral(" не заполнен.")
            : QStringLiteral("в справочнике ") + book + QStringLiteral(" нет ") + part + u'.';
    const QString offer = parent >= 0 ? QStringLiteral(", чтобы указать их?")
                                      : QStringLiteral(", чтобы заполнить его?");
    if (kv::messages::Show(list + why + QStringLiteral(" Открыть справочник ") + book + offer,
                           kv::messages::Icon::Question, kv::messages::Buttons::YesNo,
                           kv::messages::Answer::Yes) != kv::messages::Answer::Yes) {
        if (atSave) FocusField(i);
        return true;
    }
    // A list the choice decides opens its book at that choice's row, in its kind, ready for
    // its items to be given.
    kv::core::RegisterPlace place;
    if (parent >= 0) {
        place.upperRow = parentKey;
        if (source->choiceFilterSql && kv::core::App().AppDb)
            kv::ContinueOnError("the book's filter of a choice", [&] {
                kv::dao::Recordset rs = kv::core::App().AppDb->OpenRecordset(
                    QString::fromUtf8(source->choiceFilterSql), {parentKey});
                if (!rs.Eof() && !rs.Value(0).isNull()) place.firstFilter = rs.Value(0).toInt();
            });
    }
    kv::core::ShowRegisterWindowModal(source->book, place);
    if (parent >= 0)
        kv::core::FillFixedList(*combo, field.listOrLength, 0, 0, true, parentKey);
    else
        kv::core::FillFixedList(*combo, field.listOrLength, 0);
    combo->setCurrentIndex(-1);
    combo->setFocus(Qt::OtherFocusReason);
    return true;
}

void FieldFactory::ShowYearInFull(int i) {
    // A short year shows in full once she leaves it, as it is read and saved.
    QLineEdit* year = c_.Text3[size_t(i)];
    if (!year || year->isReadOnly()) return;
    const QString typed = year->text().trimmed();
    if (const auto full = kv::convert::TypedYear(typed); full && typed.size() <= 2)
        year->setText(QString::number(*full));
}

bool FieldFactory::FinishFocusedField() {
    // The window's own focus, also while a question over it has the keyboard. A list or a date
    // box of the window's own (not a field) is left as a field is.
    QWidget* focus = window_->focusWidget();
    for (QWidget* w = focus; w && w != window_; w = w->parentWidget())
        if (auto* list = qobject_cast<QComboBox*>(w)) kv::core::ComboKeepListValue(*list);
    // A date or time box she is in, or left holding a text it refused.
    if (!kv::core::FinishTypedBoxes(*window_)) return false;
    const int i = FieldOf(focus);
    if (i >= 0 && i < int(fields_.size())) {
        if (size_t(i) < c_.Text3.size()) ShowYearInFull(i);
        if (!LeaveAsSaving(i)) return false;
    }
    // A field she left refused is checked again, as it reads now: its refusal is said.
    std::vector<int> marked;
    for (const auto& [field, why] : refused_)
        marked.push_back(field);
    for (const int field : marked)
        if (field != i && !LeaveAsSaving(field)) return false;
    return true;
}

bool FieldFactory::LeaveAsSaving(int i) {
    if (!leaving) return true;
    const bool was = std::exchange(saving_, true);
    const bool taken = leaving(i);
    saving_ = was;
    return taken;
}

void FieldFactory::Refuse(int i, const QString& why) {
    auto* box = qobject_cast<QLineEdit*>(Control(i));
    if (!box) return;
    refused_[i] = why;
    kv::core::MarkRefused(*box, why, !saving_);
    if (!saving_) return;
    if (tell)
        tell(why);
    else
        kv::messages::Show(why, kv::messages::Icon::Exclamation);
    FocusField(i, true);
}

void FieldFactory::Accept(int i) {
    if (!refused_.erase(i)) return;
    if (QWidget* box = Control(i)) kv::core::UnmarkRefused(*box);
}

bool FieldFactory::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
        type == QEvent::MouseButtonDblClick) {
        // Typing in an empty list, opening it or clicking it (a second click soon after the
        // first comes as a double click) is reaching for its items.
        const auto* key = type == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        const bool reach = !key || !key->text().trimmed().isEmpty() || key->key() == Qt::Key_F4 ||
                           ((key->modifiers() & Qt::AltModifier) && key->key() == Qt::Key_Down);
        if (reach && ExplainEmptyList(FieldOf(watched))) return true;
    }
    if (type == QEvent::FocusIn) {
        // A new visit of the field, not the focus coming back from the explanation itself.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const int i = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
                          ? -1
                          : FieldOf(watched);
        explained_.erase(std::remove(explained_.begin(), explained_.end(), i), explained_.end());
    }
    if (type == QEvent::FocusOut) {
        const int i = FieldOf(watched);
        if (i >= 0 && watched == c_.Text3[size_t(i)]) ShowYearInFull(i);
    }
    if (event->type() == QEvent::FocusIn) {
        // A text entered by Tab, a shortcut or the window is selected whole, so that typing
        // replaces it; a click puts the cursor where she clicked, as in any program. One that
        // gets the focus back from a message, a drop-down or another window keeps its cursor,
        // and so does the field a message names.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool entered = reason != Qt::ActiveWindowFocusReason &&
                             reason != Qt::PopupFocusReason && reason != Qt::MouseFocusReason;
        const bool named = watched == keepText_;
        if (named) keepText_ = nullptr;
        if (entered && !named) {
            if (auto* line = qobject_cast<QLineEdit*>(watched))
                line->selectAll();
            else if (auto* memo = qobject_cast<QPlainTextEdit*>(watched))
                memo->selectAll();
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kv::registers::editor::ui
