#include "core/held_person.h"

namespace kv::core {

namespace {

// {code, group, person, day}.
const PersonPicker kPickers[] = {
    {RegStaffMedicalExams, -1, 0, 2},    {RegVaccinationRegister, 1, 2, 6},
    {RegReactionRegister, 1, 2, 3},      {RegOralSanitation, 1, 2, 0},
    {RegParasiteScreening, 0, 1, 3},     {RegDeworming, 0, 1, 3},
    {RegTuberculosisReferrals, 0, 1, 5}, {RegAnthropometry, 0, 1, 2},
    {RegChildrenAge, 0, 1, -1},          {RegDispensaryRegister, 0, 1, -1},
    {RegDisinfection, -1, 6, 1},
};

}  // namespace

std::span<const PersonPicker> PersonPickers() {
    return kPickers;
}

const PersonPicker* PersonPickerOf(RegisterCode code) {
    for (const PersonPicker& p : kPickers)
        if (p.code == code) return &p;
    return nullptr;
}

HeldChoice HoldPerson(std::optional<qint32> chosen, std::optional<qint32> held,
                      std::optional<qint32> own, bool ownContext,
                      const std::function<bool(qint32)>& offered) {
    const std::optional<qint32> person = chosen ? chosen : held;
    if (!person) return {};
    if (offered(*person)) return {person, false, person};
    // The record keeps its own person on its own group whatever the day: nothing she did not
    // change changes.
    if (person == own && ownContext) return {own, true, own};
    return {std::nullopt, false, person};
}

}  // namespace kv::core
