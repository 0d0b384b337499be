// Every text box of every entry window against the column it is stored in: the record editor's
// screens (the lower lists' lines among them), the documents' headers, the vaccination card and
// the group entries. A box takes as many characters as its column holds, no fewer and no more.

#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <span>

#include "core/app_state.h"
#include "core/registers.h"
#include "database/create.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "registers/editor/editor_field.h"
#include "registers/editor/editor_opening.h"
#include "stock/document_kinds.h"
#include "testsupport.h"
#include "vaccination/card/vaccination_card.h"
#include "vaccination/group_entry/entry_screens.h"

using namespace kv::registers::editor;

class TestBoxLengths : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    QStringList differing_;
    int boxes_ = 0;

    // The text boxes of `fields`, stored in `table`, each against its column.
    void Judge(const QString& window, const QString& table, std::span<const EditorField> fields) {
        const auto definition = kv::core::App().AppDb->TableDefinition(table);
        for (const EditorField& f : fields) {
            if (f.Column().isEmpty() || (f.kind != FieldKind::Text && f.kind != FieldKind::Memo &&
                                         f.kind != FieldKind::Year))
                continue;
            const kv::dao::FieldDef* column = definition ? definition->field(f.Column()) : nullptr;
            // A locked box the table has no column for shows what is worked out (a line's sum).
            if (!column && f.locked == 1) continue;
            // A number or a date typed into a text box is checked as one, not counted.
            if (column && column->type != kv::dao::dbText && column->type != kv::dao::dbMemo)
                continue;
            ++boxes_;
            const int holds = column && column->type == kv::dao::dbText ? column->size : 0;
            if (!column || f.listOrLength != holds)
                differing_ << QStringLiteral("%1 «%2» %3.%4: box %5, column %6")
                                  .arg(window, f.Caption(), table, f.Column())
                                  .arg(f.listOrLength)
                                  .arg(column ? QString::number(holds) : QStringLiteral("none"));
        }
    }

  private slots:
    void everyBoxHoldsItsColumn() {
        kv::messages::ScriptedAnswerer quiet;
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("boxes.mdb")), false));
        const QRegularExpression from(QStringLiteral(R"(\bFROM\s+(\w+))"),
                                      QRegularExpression::CaseInsensitiveOption);
        // The record editor's screens, each in the table its row is read from and saved to.
        for (const RegisterCode code : ScreenCodes()) {
            const QString table = from.match(RecordQueryText(code, 1, 0)).captured(1);
            if (table.isEmpty()) continue;  // the dialogs store no row
            for (const bool stock : {false, true})
                Judge(QStringLiteral("editor %1").arg(code), table, ScreenFields(code, stock));
        }
        for (const kv::stock::DocumentKind& kind : kv::stock::DocumentKinds())
            Judge(QStringLiteral("document %1").arg(kind.code), kind.HeaderTable(), kind.fields);
        Judge(QStringLiteral("card"), kv::core::RegisterTables(kv::vaccination::card::kCardCode),
              kv::vaccination::card::CardFields(false));
        for (RegisterCode code = 0; code < kv::core::RegisterTableSize; ++code)
            for (const bool fact : {false, true})
                for (const bool stock : {false, true})
                    if (const auto fields =
                            kv::vaccination::group_entry::DefineEntryFields(code, fact, stock))
                        Judge(QStringLiteral("group entry %1").arg(code),
                              kv::core::RegisterTables(code), *fields);
        differing_.removeDuplicates();
        QVERIFY(boxes_ > 50);
        QVERIFY2(differing_.isEmpty(), qPrintable(differing_.join(u'\n')));
        kv::core::App().Reset();
    }
};

QTEST_MAIN(TestBoxLengths)
#include "test_box_lengths.moc"
