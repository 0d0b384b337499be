#pragma once

// A list window's list. Rows taken away near its end leave the rows above them where she saw
// them: the view may then show empty lines below its last row, which close up as soon as she
// scrolls up or the window is resized. An ordinary tree view pulls every row down a line for
// each row gone at its end, so that a delete there moves the rows she was looking at.

#include <QTreeView>

namespace kv::registers::ui {

class RowsView : public QTreeView {
  public:
    explicit RowsView(QWidget* parent = nullptr);

    // Scrolls to `value` of the vertical bar, past its last row if need be.
    void ScrollTo(int value);
    // The empty lines shown below the last row.
    int Slack() const { return slack_; }

  protected:
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void dropSlack();

    int slack_ = 0;
    int end_ = 0;  // the bar's own maximum, without the empty lines
};

}  // namespace kv::registers::ui
