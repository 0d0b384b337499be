#pragma once

// The rows of a sheet she is told of, each with its sheet row and why: every one of them, in a
// list she can scroll, copy and print, however many there are. A message box would have to cut
// such a list short.

#include <QDialog>
#include <vector>

#include "import/import_pass.h"
#include "platform/messages.h"

class QLabel;
class QPushButton;
class QTreeView;

namespace kv::import {

class RowList : public QDialog {
    Q_OBJECT

  public:
    // Without `question`, one button «OK»; with it, the question under the list and «Да» and
    // «Нет», «Нет» the default, or a button for each of `choices`, the last the default (the
    // window closes with kFirstChoice + its place).
    RowList(const QString& heading, std::vector<RowNote> rows, const QString& question,
            QWidget* parent = nullptr, const QStringList& choices = {});
    static constexpr int kFirstChoice = 100;

    // The heading, then a line per row, as the clipboard and the printed page give them.
    QString Text() const;
    QTreeView* Rows() const { return view_; }
    // Copies the rows selected in the list, or all of them where none is.
    void CopyRows();
    void PrintRows();

  protected:
    // Ctrl+C in the list copies what CopyRows copies, not the one cell the list would.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString heading_;
    std::vector<RowNote> rows_;
    QTreeView* view_;
};

// Shows the list modally through the seam and returns the answer: Yes or No for a question
// (No where the window was closed otherwise), Ok for a list alone.
messages::Answer ShowRowList(const QString& heading, std::vector<RowNote> rows,
                             const QString& question = QString());
// The list with the question and a button for each of `choices`: the place of the one she
// pressed, that of the last (the default) where she closed the window otherwise.
int ShowRowChoice(const QString& heading, std::vector<RowNote> rows, const QString& question,
                  const QStringList& choices);

}  // namespace kv::import
