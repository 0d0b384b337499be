#pragma once

// A value the program proposes for one field from the values of others: the control reading
// three days after the test, the end of an illness from its start and disease, the day done from
// the day planned, a use-by date from the medicine and the delivery date.
// The proposal is the program's, never hers: a new one replaces what the field shows only while
// the field is empty or still shows the program's last proposal untouched, and only when what it
// is made from has changed. A value she gave the field (stored, typed, picked) stays until she
// changes it herself.

#include <QString>

namespace kv::core {

class Proposal {
  public:
    // The field shows no value of hers: `shown` is empty, or is the last proposal and she did
    // not give it by hand.
    bool Holds(const QString& shown, bool byHand) const {
        return shown.isEmpty() || (made_ && !byHand && shown == value_);
    }
    // A proposal made from `source` may replace `shown`.
    bool MayReplace(const QString& shown, bool byHand, const QString& source) const {
        return shown.isEmpty() || (Holds(shown, byHand) && source != source_);
    }
    // The field now shows `value`, the program's own, made from `source`.
    void Made(const QString& value, const QString& source = {}) {
        made_ = true;
        value_ = value;
        source_ = source;
    }

  private:
    bool made_ = false;
    QString value_;
    QString source_;
};

}  // namespace kv::core
