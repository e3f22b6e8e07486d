// The cockpit's digital readouts, multi-function display and lamps.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/config.h"
#include "engine/fonts/fontops.h"
#include "engine/instances/instance.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/stagetextures.h"
#include "engine/materials/textureanimation.h"
#include "engine/polygons/polygonops.h"
#include "engine/surfaces/surfaceops.h"
#include "foundation/archives/masfile.h"
#include "foundation/base/link.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/engine/texture.h"
#include "foundation/text/texttable.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "vehiclegfx/cockpit.h"
#include "vehiclegfx/cockpitdisplaylink.h"
#include "vehiclegfx/cockpitstatuspicture.h"
#include "vehiclegfx/cockpittexts.h"

namespace {

constexpr std::int32_t kSixteenBitTextures = 1;
constexpr std::int32_t kA4R4G4B4 = 3;
// Indexed by Cockpit::WarningLed, so the names must stay in that enum's order.
constexpr const char* kWarningNames[Cockpit::kWarningCount] = {"LEDSL", "LEDPSY", "LEDPSR", "LEDLF",
                                                              "LEDFR", "LEDFY", "LEDFB"};
// Fallback names for the top four RPM lamps, from lamp 31 down to lamp 28.
constexpr const char* kLastRpmLeds[4] = {"LED182", "LED175", "LED170", "LED165"};
// Tightens the line step for the temperatures page to 0.84 * 45 = 37.8, which puts its sixth row
// at 194 instead of 230.
constexpr float kTemperatureStep = 0.84f;

Material* FindCockpitMaterial(Instance* instance, const std::string& name) {
  // Cars need not have every lamp or display, so an empty name or a missing instance gives null
  // rather than a search.
  if (instance == nullptr || name.empty()) return nullptr;
  return FindMaterial(GlobalMaterialLibrary(), name.c_str(), instance, true);
}

// The texture the material's first stage samples at its current level.
Texture* FirstStageTexture(Material* material) {
  if (material == nullptr) return nullptr;
  // The level and the stage index are both held to usable values, and a level whose first stage
  // lies past the stage list yields no texture.
  const std::int32_t level = std::clamp(material->currentLevel, 0, 2);
  const std::size_t first = static_cast<std::size_t>(std::max(material->levels[level].firstStage, 0));
  if (first >= material->stages.size()) return nullptr;
  return GetTextureSurface(material->stages[first], 0);
}

std::string Temperature(float kelvin, bool english) {
  char text[32];
  // The number is padded to four characters so that the units line up: "92" becomes "  92 C.".
  std::snprintf(text, sizeof text, "%4s %s", cockpittexts::Degrees(kelvin, english).c_str(), english ? "F." : "C.");
  return text;
}

std::string Translated(const char* text) { return textTable.Translate(text); }

}  // namespace

// Gauges come first and need no instance; everything else is looked up through it. Without an
// instance the cockpit still counts as loaded, so a later call that has one changes nothing until
// Release. The targets must be found before the aids panel is made, because the panel takes its
// size from the multi-function display's texture.
void Cockpit::Load(const CockpitInfo& info, Instance* cockpitInstance) {
  // Reset even when the cockpit is already loaded, so the next aids page reports its settings as
  // changed and the icons are coloured again.
  aidsState = kNoAidsState;
  if (loaded) return;
  SetupGauges(info);
  instance = cockpitInstance;
  if (cockpitInstance != nullptr) {
    for (std::int32_t n = 0; n < CockpitInfo::kAids; ++n) {
      slots[static_cast<std::size_t>(n)].target =
          FirstStageTexture(FindCockpitMaterial(cockpitInstance, info.Display(n).background));
    }
    rpmLeds.fill(nullptr);
    if (!info.RPMLED().empty()) {
      for (std::int32_t i = 0; i < kRpmLedCount; ++i) {
        char name[64];
        // Two digits with a leading zero: the prefix "LED" gives "LED00" to "LED31".
        std::snprintf(name, sizeof name, "%s%02d", info.RPMLED().c_str(), i);
        rpmLeds[static_cast<std::size_t>(i)] = FindCockpitMaterial(cockpitInstance, name);
      }
    }
    for (std::size_t n = 0; n < 4; ++n) {
      // Only lamps still missing are filled in, so a material found through the configured prefix
      // wins over these fixed names.
      Material*& led = rpmLeds[kRpmLedCount - 1 - n];
      if (led == nullptr) led = FindCockpitMaterial(cockpitInstance, kLastRpmLeds[n]);
    }
    for (std::size_t n = 0; n < kWarningCount; ++n) warningLeds[n] = FindCockpitMaterial(cockpitInstance, kWarningNames[n]);
    // The aids panel needs the fonts' archive and the display it draws into.
    Texture* lcd = slots[CockpitInfo::kLcd].target;
    // LoadFonts has to stay the left operand: the other way round, a cockpit without a
    // multi-function display would skip loading the fonts of its other readouts too.
    if (LoadFonts(info) && lcd != nullptr) aidsPolygon = cockpitaids::MakeAidsPanel(lcd, lcd->width, lcd->height);
  }
  loaded = true;
}

bool Cockpit::LoadFonts(const CockpitInfo& info) {
  MASFile* archive = nullptr;
  const std::string path = config.ShadersDir + "CMAPS.MAS";
  // On failure the slots keep their null fonts, and the drawing methods skip any display without
  // one.
  if (OpenMASFile(&archive, path.c_str(), false) != 0) return false;
  for (std::int32_t n = 0; n < CockpitInfo::kDisplayCount; ++n) {
    const DigitalDisplayInfo& display = info.Display(n);
    // Only the font, scales and colour are written here; the target that Load found earlier stays
    // as it is.
    DisplaySlot& slot = slots[static_cast<std::size_t>(n)];
    std::string file = display.font;
    // A name without a dot is taken to lack its extension: "DIGITS" loads "DIGITS.BMP".
    if (file.find('.') == std::string::npos) file += ".BMP";
    LoadFontSimple(file.c_str(), FontCreationBits(), &slot.font);
    slot.scaleX = display.scaleX;
    slot.scaleY = display.scaleY;
    // DrawLcdText multiplies by these inverses to place its texts. A scale of zero gets 1 in place
    // of a division by zero.
    slot.invScaleX = display.scaleX != 0.0f ? 1.0f / display.scaleX : 1.0f;
    slot.invScaleY = display.scaleY != 0.0f ? 1.0f / display.scaleY : 1.0f;
    slot.color = display.alphaColor;
  }
  CloseMASFile(archive, false);
  return true;
}

std::uint32_t Cockpit::FontCreationBits() {
  constexpr std::uint32_t kBits = fontbits::kTextureMode | fontbits::kColourKey;
  if (engineSwitches.textureCreateMode != kSixteenBitTextures) return kBits;
  // The device is asked only when 16-bit textures are in use; any other 16-bit alpha format falls
  // back to the plain bits.
  return CurrentGraphicsDevice().GetTextureFormat(16, true) == kA4R4G4B4 ? kBits | fontbits::kSixteenBit : kBits;
}

void Cockpit::Release() {
  // Fonts are released before the slots are refilled below, since the slots hold the pointers to
  // them. The displays' target textures and the lamps' materials are merely forgotten here.
  for (DisplaySlot& slot : slots) ReleaseFont(slot.font);
  // Looping over the members' addresses lets each pointer be cleared right after its polygon is
  // destroyed.
  for (Polygon** polygon : {&aidsPolygon, &statusPolygon}) {
    if (*polygon != nullptr) DestroyPolygon(*polygon);
    *polygon = nullptr;
  }
  aidsState = kNoAidsState;
  ReleaseGauges();
  slots.fill(DisplaySlot{});
  rpmLeds.fill(nullptr);
  warningLeds.fill(nullptr);
  instance = nullptr;
  loaded = false;
}

void Cockpit::SetLedMaterialFrame(std::int32_t frame, Material* material) {
  if (instance == nullptr) return;
  // Null stands for every lamp, so code that handles one particular lamp has to test for a missing
  // material before calling.
  if (material == nullptr) {
    for (Material* led : rpmLeds) {
      if (led != nullptr) SetTextureAnimFrame(*instance, frame, led, 0);
    }
    for (Material* led : warningLeds) {
      if (led != nullptr) SetTextureAnimFrame(*instance, frame, led, 0);
    }
    return;
  }
  SetTextureAnimFrame(*instance, frame, material, 0);
}

void Cockpit::BlinkLedMaterial(Material* material, double gameTime) {
  // Passing null on would switch all the lamps together, so a missing lamp ends here.
  if (material == nullptr) return;
  // Lamps blink in step because they share the game time: 12.75 is lit, while 12.2 and exactly
  // 12.5 are dark.
  SetLedMaterialFrame(gameTime - std::floor(gameTime) > 0.5 ? 1 : 0, material);
}

void Cockpit::UpdateRpmLeds(const CockpitFrame& frame) {
  // The factor is 60 / (2 * pi), from radians per second to revolutions per minute: 100 rad/s is
  // about 955 rpm.
  const float rpm = frame.gauges.engineSpeed * 9.549296585513721f;
  const std::uint32_t mask = cockpittexts::RpmLedMask(rpm, frame.revLimitRpm, frame.limiter, frame.gameTime);
  for (std::int32_t i = 0; i < kRpmLedCount; ++i) {
    Material* led = rpmLeds[static_cast<std::size_t>(i)];
    // Bit i belongs to lamp i, so a mask of 5 lights lamps 0 and 2. The null test is needed
    // because null would address every lamp.
    if (led != nullptr) SetLedMaterialFrame(static_cast<std::int32_t>((mask >> i) & 1u), led);
  }
}

void Cockpit::UpdateWarningLeds(const CockpitFrame& frame) {
  // A lamp that blinks while its warning is on, else stays off.
  const auto blinking = [&](bool warning, Material* led) {
    if (warning) {
      BlinkLedMaterial(led, frame.gameTime);
    } else {
      SetLedMaterialFrame(0, led);
    }
  };
  blinking(frame.overheating, warningLeds[kShiftLed]);
  SetLedMaterialFrame(frame.pitState == 1 ? 1 : 0, warningLeds[kPitLed1]);
  SetLedMaterialFrame(frame.pitState == 2 ? 1 : 0, warningLeds[kPitLed2]);
  blinking(frame.lowFuel, warningLeds[kFuelLed]);
  // Disqualification is tested first: its blinking replaces the steady light of a penalty still to
  // be served.
  if (frame.disqualified) {
    BlinkLedMaterial(warningLeds[kPenaltyLed], frame.gameTime);
  } else {
    SetLedMaterialFrame(frame.penalty ? 1 : 0, warningLeds[kPenaltyLed]);
  }
  SetLedMaterialFrame(frame.yellowFlag ? 1 : 0, warningLeds[kYellowLed]);
  SetLedMaterialFrame(frame.blueFlag ? 1 : 0, warningLeds[kBlueLed]);
}

void Cockpit::DrawReadout(std::int32_t display, const std::string& text) {
  DisplaySlot& slot = slots[static_cast<std::size_t>(display)];
  // A car without this display, or without its font, simply shows no readout.
  if (slot.font == nullptr || slot.target == nullptr) return;
  // The scale and colour are set before each draw, so the text doesn't depend on what the font was
  // last used with. UpdateDisplays must have restored the clean picture already, or the new text
  // would land on the old.
  slot.font->scaleX = slot.scaleX;
  slot.font->scaleY = slot.scaleY;
  SetFontColor(slot.font, slot.color);
  DrawString(slot.font, text.c_str(), 0, 0, slot.target, nullptr, 0);
}

// Needs a display with both font and target; DrawMfdPage checks that before it calls a page.
void Cockpit::DrawLcdText(const std::string& text, float column, float row, bool label) {
  DisplaySlot& lcd = slots[CockpitInfo::kLcd];
  // Turns layout pixels into the font's unscaled units: column 140 at a scale of 0.5 becomes 280.
  auto x = static_cast<std::int32_t>(std::lround(column * lcd.invScaleX));
  const auto y = static_cast<std::int32_t>(std::lround(row * lcd.invScaleY));
  // The width is measured unscaled to match x. A label 100 units wide that has to end at 280
  // therefore starts at 180.
  if (label) x -= MeasureString(lcd.font, text.c_str(), nullptr, nullptr, kFontUnscaled);
  DrawString(lcd.font, text.c_str(), x, y, lcd.target, nullptr, 0);
}

void Cockpit::DrawStandings(const CockpitFrame& frame) {
  const DisplaySlot& lcd = slots[CockpitInfo::kLcd];
  const auto cars = static_cast<std::int32_t>(frame.standings.size());
  const float width = static_cast<float>(lcd.target->width);
  const float height = static_cast<float>(lcd.target->height);
  for (std::int32_t i = 0; i < cockpittexts::StandingsRows(cars); ++i) {
    const CockpitStandingsRow& row = frame.standings[static_cast<std::size_t>(i)];
    // The name is cut to 42 percent of the display's width before the colon is added, so the colon
    // comes on top of that limit.
    const std::string name =
        cockpittexts::ShortenName(row.name, 0.42f * width, [&lcd](const std::string& text) {
          return MeasureString(lcd.font, text.c_str(), nullptr, nullptr, 0);
        }) + ":";
    // Rows and columns are shares of the texture's size. Multiplying by the scale cancels the
    // inverse scale in DrawLcdText: at a width of 512 the places end at 70, the names end at 293
    // and the times start at 303.
    const float rowY = (0.172f * static_cast<float>(i) + 0.03f) * height;
    DrawLcdText(std::to_string(row.place), 0.136f * width * lcd.scaleX, rowY * lcd.scaleY, true);
    DrawLcdText(name, 0.572f * width * lcd.scaleX, rowY * lcd.scaleY, true);
    DrawLcdText(cockpittexts::StandingsTime(row, frame.raceSession, frame.bestLap), 0.592f * width * lcd.scaleX,
                rowY * lcd.scaleY, false);
  }
}

void Cockpit::DrawTimingPage(const CockpitFrame& frame) {
  const auto row = [](float n) { return kTop + n * kLineStep; };
  DrawLcdText(Translated("CURRENT:"), kLabelColumn, row(0), true);
  DrawLcdText(cockpittexts::LapTime(frame.currentLap), kValueColumn, row(0), false);
  if (frame.raceSession) {
    // An unknown neighbour keeps its row but shows dashes and no gap.
    const auto neighbour = [&](const CockpitNeighbour& car, bool ahead, float at) {
      DrawLcdText(car.known ? car.name + ":" : " --------", kLabelColumn, row(at), true);
      if (car.known) DrawLcdText(cockpittexts::Gap(ahead, car.gapTime, car.gapLaps), kValueColumn, row(at), false);
    };
    neighbour(frame.ahead, true, 1);
    neighbour(frame.behind, false, 2);
  } else {
    static constexpr const char* kSectors[3] = {"SECTOR 1:", "SECTOR 2:", "SECTOR 3:"};
    // Practice fills one row where a race fills two; the best lap stays on row 3 in both, which
    // leaves row 2 empty here.
    DrawLcdText(Translated(kSectors[std::clamp(frame.sector, 0, 2)]), kLabelColumn, row(1), true);
    DrawLcdText(cockpittexts::LapTime(frame.sectorTime), kValueColumn, row(1), false);
  }
  DrawLcdText(Translated("BEST LAP:"), kLabelColumn, row(3), true);
  DrawLcdText(cockpittexts::LapTime(frame.bestLap), kValueColumn, row(3), false);
  DrawLcdText(frame.bestLapHolder.empty() ? " --------" : frame.bestLapHolder, kThirdColumn, row(4), false);
}

void Cockpit::DrawRaceInformation(const CockpitFrame& frame) {
  const auto row = [](float n) { return kTop + n * kLineStep; };
  DrawLcdText(Translated("CLOCK:"), kLabelColumn, row(0), true);
  DrawLcdText(cockpittexts::Clock(frame.timeOfDay), kValueColumn, row(0), false);
  // The session clock takes the next free row: row 3 below the leader's two rows, or row 1 when no
  // leader is shown.
  float next = 1;
  if (frame.leaderShown) {
    DrawLcdText(Translated("LEADER:"), kLabelColumn, row(next), true);
    DrawLcdText(frame.leaderName, kValueColumn, row(next), false);
    // The label and the number change together: with an offset the row reads as a lap number,
    // without one as a count of laps.
    DrawLcdText(Translated(frame.lapOffset != 0 ? "LDR LAP:" : "LDR LAPS:"), kLabelColumn, row(next + 1), true);
    DrawLcdText(cockpittexts::LeaderLaps(frame.leaderLaps + frame.lapOffset, frame.totalLaps), kValueColumn,
                row(next + 1), false);
    next += 2;
  }
  static constexpr const char* kClockLabels[3] = {"RACE TIME:", "TIME LEFT:", "TEST TIME:"};
  const std::int32_t kind = frame.timeLeft ? 1 : std::clamp(frame.clockKind, 0, 2);
  DrawLcdText(Translated(kClockLabels[kind]), kLabelColumn, row(next), true);
  // A negative time means that the session isn't running; the label then stands alone.
  if (frame.sessionSeconds >= 0.0)
    DrawLcdText(cockpittexts::HoursMinutesSeconds(frame.sessionSeconds), kValueColumn, row(next), false);
}

void Cockpit::DrawVehicleStatus(const CockpitFrame& frame) {
  // The damage picture is the in-race display's; without one only the
  // texts show.
  Texture* lcd = slots[CockpitInfo::kLcd].target;
  // The picture is drawn before the texts, which would otherwise be covered by it.
  if (Texture* picture = Linked<CockpitDisplayLink>().PaintVehicleStatus()) {
    // Made when first needed and kept until Release; if making it fails, the pointer stays null
    // and the next frame tries again.
    if (statusPolygon == nullptr) statusPolygon = cockpitstatus::MakeStatusPicture(lcd->width, lcd->height);
    if (statusPolygon != nullptr) {
      SetPolygonTexture(*statusPolygon, picture, 0);
      DrawPolygon(*statusPolygon, lcd, nullptr, 0);
    }
  }
  DrawLcdText(Translated("FUEL:"), 178.0f, 91.0f, true);
  DrawLcdText(cockpittexts::Fuel(frame.fuelLitres, frame.fuelLaps, frame.english), 186.0f, 91.0f, false);
  DrawLcdText(Translated("PIT:"), 178.0f, 137.0f, true);
  DrawLcdText(frame.nextPitLap >= 0 ? std::to_string(frame.nextPitLap) : "-", 186.0f, 137.0f, false);
  // Front tyres on the top row, rear below; the left ones label-aligned.
  static constexpr float kTyreAt[4][2] = {{55.0f, 15.0f}, {110.0f, 15.0f}, {55.0f, 210.0f}, {110.0f, 210.0f}};
  for (std::size_t tyre = 0; tyre < 4; ++tyre) {
    // Zero means unknown, and written this way the test also skips a value that is not a number.
    if (!(frame.tyreTemperatures[tyre] > 0.0f)) continue;
    DrawLcdText(cockpittexts::Degrees(frame.tyreTemperatures[tyre], frame.english), kTyreAt[tyre][0], kTyreAt[tyre][1],
                tyre % 2 == 0);
  }
}

void Cockpit::DrawAidsPage(const CockpitFrame& frame) {
  if (aidsPolygon == nullptr) return;
  // The in-race display lights the icons and gives their picture; the
  // panel shows nothing without one.
  const std::uint32_t settings = cockpitaids::PackAidSettings(frame.aidSettings);
  CockpitDisplayLink& link = Linked<CockpitDisplayLink>();
  // The comparison must come before aidsState is overwritten on the next line. After a load it
  // always finds a change, since a packed word never has all its bits set.
  link.ColourAidIcons(*aidsPolygon, settings, settings != aidsState);
  aidsState = settings;
  Texture* icons = link.AidIconTexture();
  // The display's clean picture was already restored, so leaving here shows an empty page.
  if (icons == nullptr) return;
  SetPolygonTexture(*aidsPolygon, icons, 0);
  DrawPolygon(*aidsPolygon, slots[CockpitInfo::kLcd].target, nullptr, 0);
}

void Cockpit::DrawMfdPage(const CockpitFrame& frame) {
  DisplaySlot& lcd = slots[CockpitInfo::kLcd];
  // Returning before the refresh leaves the display's last picture in place.
  if (frame.page < 0 || frame.page > 6 || lcd.font == nullptr || lcd.target == nullptr) return;
  lcd.font->scaleX = lcd.scaleX;
  lcd.font->scaleY = lcd.scaleY;
  SetFontColor(lcd.font, lcd.color);
  // Wipes last frame's page; everything below draws over the clean picture.
  RefreshSurface(lcd.target, Surface::kSystemTexture, Surface::kVideoTexture);
  if (frame.statusOnly) {
    // Pages an AI or remote car cannot show say so; the others stay blank.
    static constexpr const char* kNotAvailable[7] = {nullptr, nullptr, "Pit Menu N/A", "Vehicle Status N/A",
                                                     "Driving Aids N/A", "Extra Info N/A", nullptr};
    // The null entries are pages 0, 1 and 6, the ones SetPower lets an AI or remote car show.
    const char* text = kNotAvailable[frame.page];
    if (frame.notAvailablePages && text != nullptr) {
      DrawString(lcd.font, Translated(text).c_str(), static_cast<std::int32_t>(std::lround(20.0f * lcd.invScaleX)),
                 static_cast<std::int32_t>(std::lround(5.0f * lcd.invScaleY)), lcd.target, nullptr, 0);
    }
    return;
  }
  const auto row = [](float n, float step) { return kTop + n * step; };
  switch (frame.page) {
    case 0:
      DrawTimingPage(frame);
      break;
    case 1:
      DrawStandings(frame);
      break;
    // Six rows have to fit on this page, hence the tighter step.
    case 5: {
      const float step = kTemperatureStep * kLineStep;
      char rpm[16];
      std::snprintf(rpm, sizeof rpm, "%6d", static_cast<int>(std::lround(frame.gauges.engineSpeed * 9.549296585513721f)));
      DrawLcdText(Translated("RPM:"), kLabelColumn, row(0, step), true);
      DrawLcdText(rpm, kValueColumn, row(0, step), false);
      DrawLcdText(Translated("WATER:"), kLabelColumn, row(1, step), true);
      DrawLcdText(Temperature(frame.gauges.waterTemperature, frame.english), kValueColumn, row(1, step), false);
      DrawLcdText(Translated("OIL:"), kLabelColumn, row(2, step), true);
      DrawLcdText(Temperature(frame.gauges.oilTemperature, frame.english), kValueColumn, row(2, step), false);
      DrawLcdText(Translated("BRAKES:"), kLabelColumn, row(3, step), true);
      for (std::size_t brake = 0; brake < 4; ++brake) {
        // Integer division puts brakes 0 and 1 on row 4 and brakes 2 and 3 on row 5; the even ones
        // end at the label column and the odd ones start at the value column.
        DrawLcdText(Temperature(frame.brakeTemperatures[brake], frame.english), brake % 2 == 0 ? kLabelColumn : kValueColumn,
                    row(static_cast<float>(4 + brake / 2), step), brake % 2 == 0);
      }
      break;
    }
    case 3:
      DrawVehicleStatus(frame);
      break;
    case 2:
      // The pit menu is the in-race display's, listed from the top row.
      Linked<CockpitDisplayLink>().DrawPitMenu(0, static_cast<std::int32_t>(std::lround(kTop * lcd.invScaleY)),
                                               lcd.color, lcd.font, lcd.target);
      break;
    case 4:
      DrawAidsPage(frame);
      break;
    case 6:
      DrawRaceInformation(frame);
      break;
    default:
      break;
  }
}

// frame.page must be set before this call, because for AI and remote cars the choice between a
// full page and status texts depends on it.
void Cockpit::SetPower(std::int32_t controlKind, bool engineTurning, CockpitFrame& frame) {
  constexpr std::int32_t kPlayer = 0, kAI = 1, kRemote = 2, kOther = 3;
  frame.hideRaceReadouts = controlKind == kOther;
  frame.notAvailablePages = false;
  if (controlKind == kPlayer) {
    frame.on = true;
    frame.statusOnly = false;
  } else if (controlKind == kAI || controlKind == kRemote) {
    frame.on = engineTurning;
    // With the engine stopped this is true while notAvailablePages is false, so DrawMfdPage
    // restores the clean picture and writes nothing.
    frame.statusOnly = !(engineTurning && (frame.page == 0 || frame.page == 1 || frame.page == 6));
    frame.notAvailablePages = engineTurning;
  } else {
    frame.on = engineTurning;
    // These cars never get a page or warning lamps, but with the engine turning they still show
    // gear, speed and RPM lamps.
    frame.statusOnly = true;
  }
}

void Cockpit::UpdateDisplays(const CockpitFrame& frame) {
  // Done even without power, so that a display switched off goes blank and doesn't keep its last
  // text. The multi-function display is restored in DrawMfdPage instead.
  for (std::int32_t n = 0; n < CockpitInfo::kLcd; ++n) {
    Texture* target = slots[static_cast<std::size_t>(n)].target;
    if (target != nullptr) RefreshSurface(target, Surface::kSystemTexture, Surface::kVideoTexture);
  }
  if (frame.on) {
    DrawReadout(CockpitInfo::kGears, cockpittexts::Gear(frame.gear));
    DrawReadout(CockpitInfo::kSpeed, cockpittexts::Speed(frame.gauges.speed, frame.kph));
    if (!frame.hideRaceReadouts) {
      DrawReadout(CockpitInfo::kPlace, cockpittexts::Place(frame.place, frame.cars));
      DrawReadout(CockpitInfo::kLaps, cockpittexts::Laps(frame.laps, frame.totalLaps));
    }
    if (frame.statusOnly) {
      // This clears the RPM lamps as well, so UpdateRpmLeds has to follow it to light them again.
      SetLedMaterialFrame(0, nullptr);
    } else {
      UpdateWarningLeds(frame);
    }
    UpdateRpmLeds(frame);
  } else {
    SetLedMaterialFrame(0, nullptr);
  }
  DrawMfdPage(frame);
  // The needles follow their readings whether or not the displays have power.
  UpdateGauges(frame.gauges);
}
