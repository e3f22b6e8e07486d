/*
 * Turns the choices of a pit stop state into the text the menu shows. FormatValue fetches the unit
 * settings, the car's rules record and the display flags once, then passes each item to the writer
 * for its kind. Several writers share one form that sets the chosen value against the fitted one.
 * Only the text of the choices changes, and it goes through PitChoice::SetText, which cuts it to
 * fit.
 */
#include "racecontrol/pitstops/pitmenu.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "foundation/text/texttable.h"
#include "racecontrol/pitstops/pitmenuitems.h"
#include "racecontrol/pitstops/pitmenusettings.h"
#include "racecontrol/pitstops/pitstopstate.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "foundation/base/link.h"
#include "vehicle/slots/slot.h"
#include "vehicle/tyres/tirecompound.h"

namespace {

constexpr double kGallonsPerLitre = 0.26417203728418465;
constexpr double kInchesPerCentimetre = 0.39370078740157477;
constexpr double kPsiPerKilopascal = 0.14503773773870307;
constexpr double kPoundsPerInchPerNewtonPerMillimetre = 5.710147155067049;
constexpr std::int32_t kChoiceNumbersBit = 0x80;  // fenders as choice numbers
constexpr std::int32_t kRearWingNumbersBit = 0x1;
constexpr std::int32_t kRadiatorNumbersBit = 0x2;

void Write(PitChoice& choice, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Write(PitChoice& choice, const char* format, ...) {
  // Larger than the menu text, so the final cut is made by SetText.
  char text[96];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  choice.SetText(text);
}

// Returns a copy, so the text does not depend on later calls to the table.
std::string Translated(const char* key) { return textTable.Translate(key); }

std::int32_t Rounded(double value) {
  // Values that are not finite become 0, and the clamp keeps the rest within 32 bits, so the cast
  // is well defined.
  return std::isfinite(value) ? static_cast<std::int32_t>(std::clamp(std::round(value), -2.0e9, 2.0e9)) : 0;
}

// The formula of PitChoice::Value for any choice number, which also gives the value of the fitted
// choice.
double ValueOf(const PitChoice& choice, std::int32_t n) { return n * choice.step + choice.base; }

// The shown value of the chosen choice against the fitted one: "v",
// "v (+d)" when the chosen choice is higher, "v (-d)" when lower; `decimals`
// 0 writes whole numbers, `unit` follows each number.
void WriteCompared(PitChoice& choice, double now, double fitted, std::int32_t decimals, const char* unit = "") {
  // The size comes from the values and the sign from the choice numbers. Two different choices
  // that round to the same number therefore still show a difference, as in "5 (+0)".
  const double difference = std::fabs(now - fitted);
  if (decimals == 0) {
    if (choice.current == choice.applied)
      Write(choice, "%d%s", Rounded(now), unit);
    else
      Write(choice, "%d%s (%c%d%s)", Rounded(now), unit, choice.current > choice.applied ? '+' : '-',
            Rounded(difference), unit);
  } else if (choice.current == choice.applied) {
    Write(choice, "%.*f%s", decimals, now, unit);
  } else {
    Write(choice, "%.*f%s (%c%.*f%s)", decimals, now, unit, choice.current > choice.applied ? '+' : '-', decimals,
          difference, unit);
  }
}

// Choice numbers counted from 1.
void WriteChoiceNumbers(PitChoice& choice) { WriteCompared(choice, choice.current + 1, choice.applied + 1, 0); }

// Lengths in centimetres (inches): fenders and the track bar.
void WriteLength(PitChoice& choice, bool imperial) {
  // Values are in metres: 0.05 shows as 5.0 centimetres or 1.97 inches.
  const double scale = imperial ? 100.0 * kInchesPerCentimetre : 100.0;
  WriteCompared(choice, choice.Value() * scale, ValueOf(choice, choice.applied) * scale, imperial ? 2 : 1);
}

// The rear wing's difference carries its own sign.
void WriteRearWing(PitChoice& choice, bool numbers) {
  const std::int32_t now = numbers ? choice.current + 1 : Rounded(choice.Value());
  // A drop brings its own minus sign, so only a rise has a plus in its format. In choice numbers,
  // current 2 against applied 4 reads "3 (-2)".
  const std::int32_t difference =
      numbers ? choice.current - choice.applied : Rounded(choice.Value() - ValueOf(choice, choice.applied));
  if (choice.current == choice.applied)
    Write(choice, "%d", now);
  else if (choice.current > choice.applied)
    Write(choice, "%d (+%d)", now, difference);
  else
    Write(choice, "%d (%d)", now, difference);
}

void WriteStopGo(PitChoice& choice, const VehicleRules* rules) {
  // A single choice leaves the player nothing to pick.
  if (choice.count == 1) {
    choice.SetText(textTable.Translate("N/A"));
    return;
  }
  const std::string answer = Translated(choice.current != 0 ? "Yes" : "No");
  if (rules == nullptr || rules->penaltyCount <= 0) {
    choice.SetText(answer.c_str());
    return;
  }
  // Only the first penalty's remaining laps are shown, as in "Yes (1 Lap)" or "No (3 Laps)".
  const std::int32_t laps = rules->penalties[0].lapsLeft;
  const std::string lapWord = Translated(laps == 1 ? "Lap" : "Laps");
  Write(choice, "%s (%d %s)", answer.c_str(), laps, lapWord.c_str());
}

void WriteFuel(PitChoice& choice, float lapsFactor, const PitMenuSettings& settings) {
  double amount = choice.Value();
  char laps[24] = "";
  if (lapsFactor != 0.0f) {
    // Part laps are dropped, and the laps are worked out before any change to gallons because the
    // factor applies to litres. 50 litres at 0.39 laps per litre give 19.5, so the text is
    // "50/19", or "13.2/19" in gallons.
    const double stint = std::trunc(amount * static_cast<double>(lapsFactor));
    std::snprintf(laps, sizeof laps, "/%d",
                  std::isfinite(stint) ? static_cast<std::int32_t>(std::clamp(stint, -2.0e9, 2.0e9)) : 0);
  }
  // Negative relative amounts already carry a minus sign.
  const char* sign = settings.relativeFuel && amount >= 0.0 ? "+" : "";
  if (settings.imperial) {
    amount *= kGallonsPerLitre;
    Write(choice, "%s%4.1f%s", sign, amount, laps);
  } else {
    Write(choice, "%s%d%s", sign, Rounded(amount), laps);
  }
}

void WriteDriver(PitChoice& choice, const Slot* slot) {
  // A choice outside the driver table gives an empty text instead of reading past its end.
  const bool known = slot != nullptr && choice.current >= 0 && choice.current < static_cast<std::int32_t>(Slot::kDriverCount);
  Write(choice, "%.11s", known ? slot->drivers[static_cast<std::size_t>(choice.current)].abbreviation.c_str() : "");
}

void WriteRadiator(PitChoice& choice, bool numbers) {
  if (choice.count == 1) {
    choice.SetText(textTable.Translate("N/A"));
  } else if (numbers) {
    WriteChoiceNumbers(choice);
  } else {
    // The menu shows what remains of 100, so a stored value of 30 reads "70%". Both sides are
    // reversed, which keeps the size of the difference.
    WriteCompared(choice, 100.0 - choice.Value(), 100.0 - ValueOf(choice, choice.applied), 0, "%");
  }
}

void WriteDamage(PitChoice& choice) {
  static constexpr const char* kRepairs[] = {"Do Not Repair", "Repair Body", "Repair All"};
  // The range test also keeps the index within the three texts.
  if (choice.count == 1 || choice.current < 0 || choice.current > 2)
    choice.SetText(textTable.Translate("N/A"));
  else
    choice.SetText(textTable.Translate(kRepairs[choice.current]));
}

double SpringRubber(const PitChoice& choice, std::int32_t n, bool imperial) {
  // Choice 0 means no rubber and shows 0 whatever the base is.
  if (n == 0) return 0.0;
  // Turns newtons per metre into newtons per millimetre, or on into pounds per inch: 17500 gives
  // 17.5, or about 100.
  return ValueOf(choice, n) * 0.001 * (imperial ? kPoundsPerInchPerNewtonPerMillimetre : 1.0);
}

}  // namespace

void PitMenu::FormatValue(PitStopState& state) {
  const PitMenuSettings settings = PitMenuSettings::Current();
  const VehicleRules* rules = Linked<VehicleRulesFactory>().Find(state.SlotId());
  const std::int32_t flags = state.menuDisplayFlags;
  const bool imperial = settings.imperial;
  PitChoices& items = state.choices;

  WriteStopGo(items[kPitStopGo], rules);
  WriteFuel(items[kPitFuel], state.fuelLapsFactor, settings);
  // The tyre items have consecutive numbers, each serving both as index into the choices and as
  // the item GetCompoundChoice is asked about.
  for (std::int32_t item = kPitAllTires; item <= kPitRearRightTire; ++item) {
    PitChoice& choice = items[static_cast<std::size_t>(item)];
    const TireCompound* compound = state.GetCompoundChoice(choice.current, item);
    // A choice without a compound stands for keeping the tyres.
    choice.SetText(compound != nullptr ? compound->name.c_str() : textTable.Translate("No Change"));
  }
  for (const std::int32_t item : {kPitLeftFender, kPitRightFender}) {
    PitChoice& choice = items[static_cast<std::size_t>(item)];
    if ((flags & kChoiceNumbersBit) != 0)
      WriteChoiceNumbers(choice);
    else
      WriteLength(choice, imperial);
  }
  WriteLength(items[kPitTrackBar], imperial);
  WriteChoiceNumbers(items[kPitFrontWing]);
  WriteRearWing(items[kPitRearWing], (flags & kRearWingNumbersBit) != 0);
  WriteDriver(items[kPitDriver], &state.Owner());
  const std::string turns = Translated("turns");
  // The wedge shows its plain value, without a comparison with the fitted choice.
  Write(items[kPitWedge], "%.2f %s", items[kPitWedge].Value(), turns.c_str());
  WriteRadiator(items[kPitRadiator], (flags & kRadiatorNumbersBit) != 0);
  for (std::size_t wheel = 0; wheel < 4; ++wheel) {
    // The four pressures follow one another from the first, as do the four spring rubbers below,
    // so the wheel number is the offset into both.
    PitChoice& pressure = items[kPitFirstPressure + wheel];
    // Pressures are held in kilopascals: 200 shows as "200", or as "29.0" in psi.
    const double scale = imperial ? kPsiPerKilopascal : 1.0;
    WriteCompared(pressure, pressure.Value() * scale, ValueOf(pressure, pressure.applied) * scale, imperial ? 1 : 0);
    PitChoice& rubber = items[kPitFirstSpringRubber + wheel];
    WriteCompared(rubber, SpringRubber(rubber, rubber.current, imperial), SpringRubber(rubber, rubber.applied, imperial),
                  0);
  }
  WriteDamage(items[kPitDamage]);
}
