/*
 * Checks the career's money, experience, vehicles, upgrades, awards and statistics with the
 * formulas worked out in numbers. The tests write a small mod's settings, load them into the
 * career, set up a vehicle, a session or a field of cars, and compare the balances afterwards.
 * Buying and selling come as pairs: a question that gives a refusal text, and an action that
 * reports success and moves the money. The career reads shared state such as the player file,
 * slots and session type when it is called, so that state has to be set first.
 */
#include "profile/career/career.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include <climits>
#include <filesystem>

#include "app/services/camera.h"
#include "careerfixture.h"
#include "foundation/base/link.h"
#include "profile/content/upgradeselection.h"
#include "profile/session/sessioncar.h"

namespace {

// An upgrade type whose levels cost the prices given.
UpgradeType PricedType(const char* name, bool incremental, float resaleValue, std::initializer_list<std::int32_t> prices) {
  UpgradeType type;
  type.name = name;
  type.incremental = incremental;
  type.resaleValue = resaleValue;
  // A level's number is its place in the list, so the first price belongs to level 0, the base
  // level.
  for (const std::int32_t price : prices) type.levels.emplace_back().price = price;
  return type;
}

class CareerTest : public CareerFixture {
 protected:
  // Engine: incremental, sold at half price; Aero: bought at any level, not sold.
  void AttachUpgrades(const char* vehicle) {
    upgrades.types = {PricedType("Engine", true, 0.5f, {0, 5000, 8000, 12000}),
                      PricedType("Aero", false, 0.0f, {0, 3000, 4000})};
    // The vehicle keeps a pointer to the fixture's own list, so a later change to that list is
    // seen through the vehicle too.
    FindVehicleByFile(vehicle)->upgradeList = &upgrades;
  }
  // The text comes by reference and is read inside this function. In a call that passes both the
  // question and its refusal string, the question has therefore finished, whichever argument is
  // evaluated first.
  std::string Refusal(bool allowed, const std::string& text) const { return allowed ? "allowed" : text; }

  UpgradeList upgrades;
};

TEST_F(CareerTest, NewProfileCareerGivesItsOneStartingVehicleFreeAndKeepsMoneyAndExperience) {
  InstallVehicles();
  // Two starting vehicles are named, but one of them isn't installed, so a single vehicle is
  // given.
  InstallMod("StartingMoney = 60000\nStartingExperience = 100\nStartingVehicle = T5, NotInstalled\n");
  // The settings go in before the profile is created, because creating it is what hands out the
  // starting money, experience and vehicle.
  career.LoadModSettings();
  playerFile.gameDescription.Set(kMod);
  ASSERT_EQ(playerFile.CreateProfile("Rhea"), 0);

  const std::string careerFile = root / "UserData/Rhea/Velora.cch";
  ASSERT_TRUE(std::filesystem::exists(careerFile));
  ASSERT_EQ(career.ownedVehicles.size(), 1u);
  const OwnedVehicle& given = *career.ownedVehicles[0];
  // The mod names the vehicle by its bare file name, while the career stores the path under which
  // the vehicle list knows it.
  EXPECT_EQ(given.File, ListedFile("T5.veh"));
  EXPECT_TRUE(given.FreeVehicle);
  // A gift counts as nothing spent, and the starting money stays whole.
  EXPECT_EQ(given.MoneySpent, 0);
  EXPECT_EQ(given.ID, 0);
  EXPECT_EQ(career.Money, 60000);
  EXPECT_EQ(career.Experience, 100);
  EXPECT_EQ(career.SinglePlayerVehicle, ListedFile("T5.veh"));
  EXPECT_EQ(std::string(playerFile.vehicleFile.value.Text()), ListedFile("T5.veh"));
  EXPECT_EQ(career.SinglePlayerFilter, vehicleFilterList.allClassesFilter);
  EXPECT_EQ(career.MultiPlayerFilter, vehicleFilterList.allClassesFilter);

  // Loading the career again grants nothing: the file's vehicle, money and
  // experience are what the career holds.
  ASSERT_EQ(playerFile.LoadCareer(), 0);
  ASSERT_EQ(career.ownedVehicles.size(), 1u);
  EXPECT_EQ(career.ownedVehicles[0]->File, ListedFile("T5.veh"));
  EXPECT_TRUE(career.ownedVehicles[0]->FreeVehicle);
  EXPECT_EQ(career.Money, 60000);
  EXPECT_EQ(career.Experience, 100);
}

TEST_F(CareerTest, BuyingUpgradingStepByStepAndSellingFollowTheFormulasAndRefusals) {
  InstallVehicles();
  AttachUpgrades("A9.veh");
  InstallMod("StartingMoney = 100000\nStartingExperience = 200\n");
  career.LoadModSettings();
  std::string refusal;

  // The starting experience of 200 is too little for this vehicle, so it is refused as locked
  // although the money is there.
  EXPECT_FALSE(career.CanBuyVehicle("K17.veh", refusal));
  EXPECT_EQ(refusal, "Vehicle is locked");
  EXPECT_FALSE(career.CanBuyVehicle("Missing.veh", refusal));
  EXPECT_EQ(refusal, "Vehicle no longer available!?");
  // A refused purchase gives null and takes nothing.
  EXPECT_EQ(career.BuyVehicle("K17.veh"), nullptr);
  EXPECT_EQ(career.Money, 100000);

  OwnedVehicle* car = career.BuyVehicle("A9.veh");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->File, ListedFile("A9.veh"));
  EXPECT_EQ(car->ID, 0);
  // The price of 40000 leaves 60000 of the 100000, and the same sum is booked on the car as money
  // spent.
  EXPECT_EQ(career.Money, 60000);
  EXPECT_EQ(car->MoneySpent, 40000);
  EXPECT_FALSE(career.CanBuyVehicle(ListedFile("A9.veh").c_str(), refusal));
  EXPECT_EQ(refusal, "You already own this vehicle");
  // A vehicle is found by its listed path or its bare file name, with case ignored, so another
  // spelling doesn't get round the ownership check.
  EXPECT_FALSE(career.CanBuyVehicle("a9.VEH", refusal));
  EXPECT_EQ(refusal, "You already own this vehicle");

  // Upgrade types are looked up without regard to case as well; an unknown name gives null, which
  // the refusal steps below pass on as a missing type.
  const UpgradeType* engine = career.FindVehicleUpgrade(*car, "engine");
  const UpgradeType* aero = career.FindVehicleUpgrade(*car, "AERO");
  ASSERT_NE(engine, nullptr);
  ASSERT_NE(aero, nullptr);
  EXPECT_EQ(career.FindVehicleUpgrade(*car, "Brakes"), nullptr);

  struct Step {
    const char* what;
    const UpgradeType* type;
    std::int32_t level;
    bool sell;
    std::string expected;  // "allowed" or the refusal text
    std::int32_t money;    // afterwards
    std::int32_t spent;
  };
  // The steps run in order on one car, each from the balance the last one left. Level 1 takes 5000
  // from 60000, level 2 takes 8000 more, and Aero level 2 takes 4000, which leaves 43000. The sale
  // of engine level 2 pays back half, 4000, but lowers the money spent by the full 8000, from
  // 57000 to 49000.
  const Step steps[] = {
      {"level 2 before 1", engine, 2, false, "Must purchase each level of this upgrade type incrementally", 60000, 40000},
      {"level 1", engine, 1, false, "allowed", 55000, 45000},
      {"level 2", engine, 2, false, "allowed", 47000, 53000},
      {"level 2 again", engine, 2, false, "You already own this upgrade level", 47000, 53000},
      {"base level", engine, 0, false, "You already own this upgrade level", 47000, 53000},
      {"past the last level", engine, 4, false, "Upgrade level doesn't exist", 47000, 53000},
      {"no such type", nullptr, 1, false, "Non-existent upgrade type", 47000, 53000},
      {"aero level 2 directly", aero, 2, false, "allowed", 43000, 57000},
      {"aero cannot be sold", aero, 2, true, "Cannot be sold", 43000, 57000},
      {"base level sale", engine, 0, true, "Cannot sell base level", 43000, 57000},
      {"level not owned", engine, 3, true, "Upgrade level is not currently owned", 43000, 57000},
      {"sell level 2 at half price", engine, 2, true, "allowed", 47000, 49000},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.sell) {
      // The question is asked before the action, since a successful sale would change its answer.
      EXPECT_EQ(Refusal(career.CanSellUpgrade(*car, step.type, step.level, refusal), refusal), step.expected);
      EXPECT_EQ(career.SellUpgrade(*car, step.type, step.level), step.expected == "allowed");
    } else {
      EXPECT_EQ(Refusal(career.CanBuyUpgrade(*car, step.type, step.level, refusal), refusal), step.expected);
      EXPECT_EQ(career.BuyUpgrade(*car, step.type, step.level), step.expected == "allowed");
    }
    EXPECT_EQ(career.Money, step.money);
    EXPECT_EQ(car->MoneySpent, step.spent);
  }
  // Selling the installed level installs the next owned one below it.
  EXPECT_EQ(car->upgrades.GetLevel("Engine"), 1);
  // The sold level is gone from the owned ones, not merely uninstalled.
  EXPECT_FALSE(car->upgrades.HasLevel("Engine", 2));
  EXPECT_EQ(car->upgrades.GetLevel("Aero"), 2);

  EXPECT_FALSE(career.CanInstallUpgrade(*car, engine, 1, refusal));
  EXPECT_EQ(refusal, "Upgrade is already installed");
  EXPECT_FALSE(career.CanInstallUpgrade(*car, engine, 2, refusal));
  EXPECT_EQ(refusal, "Upgrade level is not currently owned");
  // Installed and owned are separate: going back to the base level keeps level 1 owned, and its
  // share still appears in the sale value below.
  EXPECT_TRUE(career.InstallUpgrade(*car, engine, 0));
  EXPECT_EQ(car->upgrades.GetLevel("Engine"), 0);

  career.Money = 7000;
  // Level 2 costs 8000, so money is the reason given. That level 1 is owned satisfies the
  // step-by-step rule even though the base level is the one installed.
  EXPECT_FALSE(career.CanBuyUpgrade(*car, engine, 2, refusal));
  EXPECT_EQ(refusal, "Insufficient funds to purchase upgrade");
  EXPECT_FALSE(career.CanBuyVehicle("T5.veh", refusal));
  EXPECT_EQ(refusal, "Insufficient funds to purchase vehicle");

  // Never driven: 0.78 of the price, and 0.8 x 0.78 of each owned level above the base.
  const std::int32_t value = 31200 + 3120 + 2496;
  EXPECT_EQ(career.GetVehicleSaleValue(*car), value);
  EXPECT_TRUE(career.CanSellVehicle(car, refusal));
  // The text of the earlier refusal is cleared when the answer is yes, so a caller can reuse one
  // string.
  EXPECT_EQ(refusal, "");
  EXPECT_TRUE(career.SellVehicle(car));
  EXPECT_EQ(career.Money, 7000 + value);
  EXPECT_TRUE(career.ownedVehicles.empty());
}

TEST_F(CareerTest, SaleValueFallsWithDistanceAndAFreeVehicleSellsForNinePercent) {
  InstallVehicles();
  career.LoadModSettings();
  // The largest balance keeps the price from being a reason for refusal.
  career.Money = INT32_MAX;
  OwnedVehicle* car = career.BuyVehicle("A9.veh");
  ASSERT_NE(car, nullptr);
  struct Case {
    std::int32_t metres;
    bool free;
    std::int32_t value;
  };
  // The loss fits the square root of the metres over 100,000,000: ten million give the root of
  // 0.1, which is 0.3162, and twenty million the root of 0.2, which is 0.4472. The last two cases
  // would go below zero and stop at 0.025 x 40000 = 1000.
  const Case cases[] = {
      {0, false, 31200},                         // 0.78 x 40000
      {10'000'000, false, 18551},                // (0.78 - 0.3162) x 40000
      {20'000'000, false, 13311},                // (0.78 - 0.4472) x 40000
      {0, true, 2808},                           // 0.09 x 0.78 x 40000
      {INT32_MAX, false, 1000},                  // never below 0.025
      {-1, false, 1000},                         // taken as unsigned: a long way
  };
  for (const Case& test : cases) {
    car->MetersDriven = test.metres;
    car->FreeVehicle = test.free;
    EXPECT_EQ(career.GetVehicleSaleValue(*car), test.value) << test.metres << (test.free ? " free" : "");
  }
  // A vehicle whose file matches nothing installed has no price to start from, so it is worth 0
  // and the sale is refused.
  car->File = "Gone\\Gone.veh";
  EXPECT_EQ(career.GetVehicleSaleValue(*car), 0);
  EXPECT_FALSE(career.SellVehicle(car));
}

TEST_F(CareerTest, WholeSelectionsBuyEveryMissingLevelSellAndInstall) {
  InstallVehicles();
  AttachUpgrades("A9.veh");
  career.LoadModSettings();
  career.Money = 100000;
  OwnedVehicle* car = career.BuyVehicle("A9.veh");
  ASSERT_NE(car, nullptr);

  UpgradeSelection wanted;
  // Asking for level 3 of a step-by-step type includes levels 1 and 2, while Aero asks for the
  // price of its level 1 alone.
  wanted.SetLevel("Engine", 3);
  wanted.SetLevel("Aero", 1);
  career.Money = 27999;  // 5000 + 8000 + 12000 + 3000 = 28000 needed
  // With true as the last argument the call only answers whether it would succeed; the balance is
  // still 28000 after the next one. With false it carries the purchase out. One credit short
  // refuses the whole selection.
  EXPECT_FALSE(career.BuyUpgrades(*car, wanted, true));
  career.Money = 28000;
  EXPECT_TRUE(career.BuyUpgrades(*car, wanted, true));
  EXPECT_EQ(career.Money, 28000);
  EXPECT_TRUE(career.BuyUpgrades(*car, wanted, false));
  EXPECT_EQ(career.Money, 0);
  EXPECT_EQ(car->MoneySpent, 40000 + 28000);
  // The base level counts as owned although it was never paid for.
  for (std::int32_t level = 0; level <= 3; ++level) EXPECT_TRUE(car->upgrades.HasLevel("Engine", level));
  EXPECT_EQ(car->upgrades.GetLevel("Engine"), 3);
  EXPECT_EQ(car->upgrades.GetLevel("Aero"), 1);
  EXPECT_FALSE(career.BuyUpgrades(*car, wanted, true));  // nothing left to buy

  UpgradeSelection lower;
  lower.SetLevel("Engine", 1);
  lower.SetLevel("Aero", 0);
  // Going down needs no money and gives up no level: the sale further on still finds engine level
  // 3 owned.
  EXPECT_TRUE(career.InstallUpgrades(*car, lower, true));
  EXPECT_TRUE(career.InstallUpgrades(*car, lower, false));
  EXPECT_EQ(car->upgrades.GetLevel("Engine"), 1);
  EXPECT_EQ(car->upgrades.GetLevel("Aero"), 0);
  EXPECT_FALSE(career.InstallUpgrades(*car, lower, false));  // already installed

  UpgradeSelection sell;
  // Names one level to sell, not a range. Level 3 brings 12000 x 0.5 = 6000 although level 1 is
  // the one installed.
  sell.SetLevel("Engine", 3);
  sell.SetLevel("Aero", 1);  // cannot be sold: skipped
  // The unsellable Aero doesn't fail the call; one level sold is enough for true.
  EXPECT_TRUE(career.SellUpgrades(*car, sell, false));
  EXPECT_EQ(career.Money, 6000);
  EXPECT_FALSE(car->upgrades.HasLevel("Engine", 3));
  EXPECT_TRUE(car->upgrades.HasLevel("Aero", 1));
  // Aero level 1 is still owned and could be installed, but one level that isn't owned refuses the
  // whole selection.
  EXPECT_FALSE(career.InstallUpgrades(*car, sell, true));  // engine level 3 is no longer owned
}

TEST_F(CareerTest, MoneyAndExperienceStopAtTheInt32Limits) {
  career.Money = INT32_MAX;
  // AddMoney returns the new balance, not the amount added, which here is the limit it already
  // stood at.
  EXPECT_EQ(career.AddMoney(1), INT32_MAX);
  EXPECT_EQ(career.Money, INT32_MAX);
  // The change is flagged even where the balance had no room to move.
  EXPECT_TRUE(career.moneyChanged);
  career.Money = INT32_MIN;
  career.AddMoney(-1);
  EXPECT_EQ(career.Money, INT32_MIN);
  // Five below the limit plus ten would wrap round to a negative number in plain int32 arithmetic.
  career.Experience = INT32_MAX - 5;
  career.AddExperience(10);
  EXPECT_EQ(career.Experience, INT32_MAX);
  career.Experience = INT32_MIN + 5;
  career.AddExperience(-10);
  EXPECT_EQ(career.Experience, INT32_MIN);
  // Rewards of absurd size stop at the limits too.
  career.Money = 0;
  career.lapMoneyMult = 1e30f;
  // 1e30 x 1e30 is beyond the range of a float, and converting a value outside int32 is undefined
  // in C++, so the limit has to be applied before the conversion.
  career.AddReward(1e30f);
  EXPECT_EQ(career.Money, INT32_MAX);
}

TEST_F(CareerTest, AccessModeDecidesWhichVehiclesMayBeDriven) {
  InstallVehicles();
  struct Case {
    const char* driveAny;
    bool ownedA9, lockedK17, freeT5, notInstalled;
  };
  // There are three answers whatever the spelling: everything may be driven, even a file that
  // isn't installed; owned vehicles only; or owned and unlocked ones. Case in the word is ignored.
  const Case cases[] = {
      {"all", true, true, true, true},
      {"ALL", true, true, true, true},
      {"2", true, true, true, true},
      {"no", true, false, false, false},
      {"False", true, false, false, false},
      {"0", true, false, false, false},
      {"yes", true, false, true, false},  // unlocked by experience: K17 needs 500
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.driveAny);
    // The old setting is removed first, so each pass loads a tree that holds just its own word.
    dataTree.DeleteChildren();
    dataTree.AddChild("DriveAnyUnlocked", test.driveAny, "mod.txt", nullptr);
    career.LoadModSettings();
    career.Money = 100000;
    // An owned vehicle can't be bought again, so this succeeds in the later passes only because
    // loading the settings starts the career over.
    ASSERT_NE(career.BuyVehicle("A9.veh"), nullptr);
    // One point short of the 500 that K17 needs, so it stays locked in the unlocking mode.
    career.Experience = 499;
    EXPECT_EQ(career.CanUseVehicle("A9.veh"), test.ownedA9);
    EXPECT_EQ(career.CanUseVehicle("K17.veh"), test.lockedK17);
    EXPECT_EQ(career.CanUseVehicleEntry(FindVehicleByFile("T5.veh")), test.freeT5);
    EXPECT_EQ(career.CanUseVehicle("Gone.veh"), test.notInstalled);
    // A null name is refused even in the mode that allows everything.
    EXPECT_FALSE(career.CanUseVehicle(nullptr));
  }
}

TEST_F(CareerTest, NewVehicleIdsSkipTheIdsOfUnavailableVehicles) {
  InstallVehicles();
  career.LoadModSettings();
  career.Money = INT32_MAX;
  auto gone = std::make_unique<OwnedVehicle>();
  // The vehicle isn't installed but keeps its number, so a new one must not receive 0 as well.
  gone->ID = 0;
  gone->File = "Gone\\Gone.veh";
  career.unavailableVehicles.push_back(std::move(gone));
  EXPECT_EQ(career.BuyVehicle("A9.veh")->ID, 1);
  EXPECT_EQ(career.BuyVehicle("T5.veh")->ID, 2);
  // The sale frees number 1, and the next purchase takes it: the lowest free number is given, not
  // one past the highest.
  EXPECT_TRUE(career.SellVehicle(career.FindOwnedVehicleById(1)));
  EXPECT_EQ(career.BuyVehicle("V2.veh")->ID, 1);
  // The player's vehicle, once bought, needs no restoring at the next start.
  playerFile.vehicleFile.Set(ListedFile("K17.veh").c_str());
  playerFile.saveVehicleFile.Set("something");
  // Enough experience to unlock K17, so the purchase can go through.
  career.Experience = 1000;
  ASSERT_NE(career.BuyVehicle("K17.veh"), nullptr);
  EXPECT_EQ(std::string(playerFile.saveVehicleFile.value.Text()), "");
}

TEST_F(CareerTest, RewardsAndFinesUseTheModsMultipliersAndTheGameMode) {
  InstallMod(
      "BaseCreditMult = 2\nLapMoneyMult = 1.5\nLapExpMult = 0.25\nFineMoneyMult = 3\n"
      "WinSingleMoneyMult = 10\nWinCareerExpMult = 4\nChampMoneyMult = 0.5\n");
  career.LoadModSettings();
  // The base multiplier is folded into the others on loading: 1.5 x 2 = 3 and 10 x 2 = 20. A
  // multiplier the mod doesn't name counts as 1 and becomes 2.
  EXPECT_FLOAT_EQ(career.lapMoneyMult, 3.0f);
  EXPECT_FLOAT_EQ(career.winMults[Career::kSingleMoney], 20.0f);
  EXPECT_FLOAT_EQ(career.winMults[Career::kMultiMoney], 2.0f);

  // AddReward returns the money it paid, not the balance, and adds the experience beside it.
  EXPECT_EQ(career.AddReward(10.3f), 31);  // round(10.3 x 3)
  EXPECT_EQ(career.Experience, 5);          // round(0.5 x 10.3)
  // 5 x 3 x 2 = 30 is taken from the 31, which leaves 1; a fine costs no experience.
  EXPECT_EQ(career.ChargeFine(5.0f), 30);
  EXPECT_EQ(career.Money, 1);
  EXPECT_EQ(career.Experience, 5);

  struct Case {
    std::int32_t mode;
    std::int32_t money, experience;
  };
  // A win of 10 in a single race pays 10 x 20 = 200, and 10 x 2 = 20 experience by the default.
  // The championship turns this round, 20 money and 10 x 4 x 2 = 80 experience. Practice and
  // replay pay nothing.
  const Case cases[] = {{kModePractice, 0, 0},        {kModeQuickRace, 200, 20},   {kModeGrandPrix, 200, 20},
                        {kModeChampionship, 20, 80}, {kModeMultiplayer, 20, 20}, {kModeReplay, 0, 0}};
  for (const Case& test : cases) {
    career.Money = career.Experience = 0;
    playerFile.settingsType.Set(test.mode);
    EXPECT_EQ(career.AwardWin(10.0f), test.money) << test.mode;
    EXPECT_EQ(career.Money, test.money) << test.mode;
    EXPECT_EQ(career.Experience, test.experience) << test.mode;
  }
  career.Money = career.Experience = 0;
  // The mode is still the replay left by the last case, so this reward doesn't depend on it: 100 x
  // 0.5 x 2 = 100 money and 100 x 2 = 200 experience.
  career.AddChampionshipReward(100.0f);
  EXPECT_EQ(career.Money, 100);
  EXPECT_EQ(career.Experience, 200);
}

TEST_F(CareerTest, OpponentFilterFollowsThePlayersUpgradeClassOrItsBestSpreadClassWord) {
  InstallVehicles();
  career.LoadModSettings();
  career.Money = INT32_MAX;
  OwnedVehicle* car = career.BuyVehicle("A9.veh");
  ASSERT_NE(car, nullptr);
  playerFile.vehicleFile.Set(ListedFile("A9.veh").c_str());
  // The class texts are changed straight in the vehicle list, and the next filter update counts
  // them afresh.
  auto classes = [](const char* vehicle, const char* text) { FindVehicleByFile(vehicle)->classes = text; };
  classes("A9.veh", "Beta Gamma Alpha");
  classes("K17.veh", "Alpha Beta");
  classes("T5.veh", "Alpha Gamma");
  classes("V2.veh", "Alpha");
  auto allowed = [this] {
    std::vector<std::string> texts;
    // The texts come in this order, so index 0 is practice, 1 the quick race and 2 the grand prix.
    // The championship's filter is read to show that the update leaves it alone.
    for (const GameMode mode : {kModePractice, kModeQuickRace, kModeGrandPrix, kModeChampionship})
      texts.emplace_back(playerFile.allowedVehicles[static_cast<std::size_t>(mode)].value.Text());
    return texts;
  };

  // Alpha is shared by four vehicles, nearest to four; Beta and Gamma by two.
  career.UpdateOpponentFilter();
  EXPECT_EQ(allowed(), (std::vector<std::string>{"Alpha", "Alpha", "Alpha", ""}));
  // Equally near: the first word wins.
  classes("A9.veh", "Beta Gamma");
  career.UpdateOpponentFilter();
  EXPECT_EQ(allowed()[0], "Beta");
  // The upgrade class the player's selection reaches, when some vehicle has it.
  upgrades.classes.resize(1);
  // The class isn't among the car's own class words; it takes precedence over them as soon as one
  // vehicle carries it, here K17.
  upgrades.classes[0].name = "Pro";
  FindVehicleByFile("A9.veh")->upgradeList = &upgrades;
  classes("K17.veh", "Pro");
  career.UpdateOpponentFilter();
  EXPECT_EQ(allowed()[1], "Pro");
  // Switched off: nothing changes.
  playerFile.autoChangeOpponentList.Set(0);
  classes("K17.veh", "Alpha");
  career.UpdateOpponentFilter();
  EXPECT_EQ(allowed()[2], "Pro");
}

TEST_F(CareerTest, RaceStatisticsKeepRunningAveragesWithinTheirRanges) {
  playerFile.settingsType.Set(kModeGrandPrix);
  playerFile.opponents[kModeCurrent].Set(5);
  // A race length of 0.5 is recorded as a distance of 50, so the average is in percent.
  playerFile.raceLength[kModeCurrent].Set(0.5f);
  slots.Activate(1, true);
  SessionCar& player = slots.cars[0];
  // One whole race: the strength and both places are set before the two recording calls, which
  // take them from the player file and the slot.
  auto race = [&](std::int32_t start, std::int32_t place, std::int32_t strength) {
    playerFile.aiDriverStrength[kModeCurrent].Set(strength);
    player.startPosition = start;
    player.place = place;
    career.RecordRaceStart();
    career.RecordRaceFinish();
  };
  game.sessionType = 10;
  race(3, 2, 100);
  EXPECT_EQ(career.TotalRaces, 1);
  EXPECT_FLOAT_EQ(career.AvgStartPosition, 3.0f);
  EXPECT_FLOAT_EQ(career.AvgFinishPosition, 2.0f);
  EXPECT_FLOAT_EQ(career.AvgRaceDistance, 50.0f);
  EXPECT_EQ(career.TotalRacesWithAI, 1);
  EXPECT_FLOAT_EQ(career.AvgOpponentStrength, 100.0f);
  EXPECT_EQ(career.TotalPoles, 0);
  EXPECT_EQ(career.TotalWins, 0);
  // The second race brings the averages to (3 + 1) / 2 = 2, (2 + 1) / 2 = 1.5 and (100 + 80) / 2 =
  // 90. Starting first counts as a pole and finishing first as a win.
  race(1, 1, 80);
  EXPECT_EQ(career.TotalRaces, 2);
  EXPECT_FLOAT_EQ(career.AvgStartPosition, 2.0f);
  EXPECT_FLOAT_EQ(career.AvgFinishPosition, 1.5f);
  EXPECT_FLOAT_EQ(career.AvgOpponentStrength, 90.0f);
  EXPECT_EQ(career.TotalPoles, 1);
  EXPECT_EQ(career.TotalWins, 1);

  // Only races, only with a local player, never while a replay plays.
  for (std::int32_t type : {5, 9, 14}) {
    game.sessionType = type;
    race(1, 1, 100);
  }
  // Type 11 counts as a race, as the steps further down show, so inside the next block the playing
  // replay alone keeps the result out.
  game.sessionType = 11;
  struct PlayingReplay : ReplayService {
    using ReplayService::ReplayService;
    int GetState() const override { return kPlaying; }
  } playing{"Replay"};
  {
    // The replay is linked in for this block only; at its end the career sees no replay again.
    LinkRegistration<ReplayService> replayLink{playing};
    player.completedLaps = 5;
    race(1, 1, 100);
    career.UpdateTrackStats();
  }
  EXPECT_EQ(career.TotalLaps, 0);
  slots.playerSlot = -1;
  race(1, 1, 100);
  // Still the two races from the start: three other sessions, one replay and one race without a
  // local player added nothing.
  EXPECT_EQ(career.TotalRaces, 2);

  // A damaged counter starts again at one.
  slots.playerSlot = 0;
  career.TotalRacesWithAI = -7;
  race(1, 1, 120);
  // The count of -7 is neither raised to -6 nor used as a weight, so the average is the new
  // strength alone.
  EXPECT_EQ(career.TotalRacesWithAI, 1);
  EXPECT_FLOAT_EQ(career.AvgOpponentStrength, 120.0f);

  // Averages left in a file without a counted race are not added to: the
  // first race gives the value itself.
  career.TotalRaces = 0;
  career.AvgFinishPosition = 7.0f;
  career.AvgRaceDistance = 80.0f;
  race(4, 2, 100);
  // With no race counted, the 7 and 80 have no weight, and the averages become 2 and 50.
  EXPECT_FLOAT_EQ(career.AvgFinishPosition, 2.0f);
  EXPECT_FLOAT_EQ(career.AvgRaceDistance, 50.0f);
}

TEST_F(CareerTest, TrackStatisticsKeepTheBestLapsPerClassAndTrack) {
  InstallVehicles();
  InstallTracks();
  Write(Tracks("AlderNight/AlderNight.scn"), "MASFile=cmaps.mas\n");
  Write(Tracks("AlderNight/AlderNight.gdb"), "AlderNight\n{\n  TrackName = Alder Park\n}\n");
  ASSERT_EQ(sceneList.Scan(), 4);
  career.LoadModSettings();
  slots.Activate(1, true);
  SessionCar& player = slots.cars[0];
  slots.SetVehicleByIndex(player, FindVehicleByFile("A9.veh")->listIndex);
  // Stands for one finished session: it sets the scene, session type and the player's laps, then
  // lets the career take them in. An empty track name leaves the scene file empty.
  auto drive = [&](const char* track, std::int32_t type, std::int32_t laps, float best) {
    links.sceneFile = track[0] != '\0' ? config.TracksDir + track + "\\" + track + ".scn" : std::string();
    game.sessionType = type;
    player.completedLaps = laps;
    player.bestLap = best;
    career.UpdateTrackStats();
  };
  drive("Alder", 5, 4, 91.0f);
  drive("Alder", 10, 12, 90.5f);
  drive("Alder", 11, 10, 92.0f);
  drive("AlderNight", 10, 3, -1.0f);  // the same track: the same statistic
  drive("", 10, 5, 80.0f);           // no scene: the laps count all the same
  drive("Brisk", 1, 2, 70.0f);
  // All six sessions count towards the total: 4 + 12 + 10 + 3 + 5 + 2 = 36. The one without a
  // scene gets no track statistic, which leaves two tracks.
  EXPECT_EQ(career.TotalLaps, 36);
  ASSERT_EQ(career.trackStats.size(), 2u);
  const PlayerTrackStat& alder = *career.trackStats[0];
  EXPECT_EQ(alder.TrackName, "Alder");
  // The track is stored by its scene path without the extension.
  EXPECT_EQ(alder.TrackFile, config.TracksDir + "Alder\\Alder");
  ASSERT_EQ(alder.classRecords.size(), 2u);
  // Each session is entered twice, under "*" for any class and under the vehicle's own class, and
  // with one car both records agree. The laps are 4 + 12 + 10 + 3 = 29. The -1 of the night
  // session means no time and doesn't replace a best lap.
  for (const ClassRecord& record : alder.classRecords) {
    EXPECT_EQ(record.laps, 29);
    EXPECT_FLOAT_EQ(record.bestLap, 90.5f);
    EXPECT_FLOAT_EQ(record.bestQualifyingLap, 91.0f);
    EXPECT_FLOAT_EQ(record.bestRaceLap, 90.5f);
  }
  EXPECT_EQ(alder.classRecords[0].vehicleClass, "*");
  EXPECT_EQ(alder.classRecords[1].vehicleClass, "GT1");  // the category leaf
  const ClassRecord& brisk = career.trackStats[1]->classRecords[0];
  // A session that is neither qualifying nor a race improves the overall best lap and leaves the
  // race lap at -1, not set.
  EXPECT_FLOAT_EQ(brisk.bestLap, 70.0f);
  EXPECT_FLOAT_EQ(brisk.bestRaceLap, -1.0f);

  slots.playerSlot = -1;
  // Without a player slot neither the 50 laps nor the 10-second lap is taken.
  drive("Alder", 10, 50, 10.0f);
  EXPECT_EQ(career.TotalLaps, 36);
  career.SortTrackStats();
  EXPECT_EQ(career.trackStats[0]->TrackName, "Alder");
}

TEST_F(CareerTest, AwardsFollowTheOpponentsBeatenAndTheShareOfDriving) {
  InstallMod("SeasonScoringInfo\n{\n  P1 = 10\n  P2 = 6\n}\n");
  career.LoadModSettings();
  playerFile.settingsType.Set(kModeGrandPrix);
  playerFile.aiDriverStrength[kModeCurrent].Set(100);
  // The player in slot 0 at its place, the others behind or ahead in slot order.
  auto field = [&](std::int32_t playerPlace, std::int32_t cars) {
    // Every slot is emptied first, so that a smaller field doesn't keep cars from the case before.
    for (SessionCar& car : slots.cars) car.controlKind = SessionCar::kEmpty;
    slots.Activate(cars, true);
    for (std::int32_t slot = 0; slot < cars; ++slot) {
      SessionCar& car = slots.cars[static_cast<std::size_t>(slot)];
      // Gives each car a place of its own: with the player second of four, slot 1 is first and
      // slots 2 and 3 are third and fourth.
      car.place = slot == 0 ? playerPlace : (slot < playerPlace ? slot : slot + 1);
      car.completedLaps = 10;
      car.bestLap = 90.0f;
      car.finishStatus = SessionCar::kFinished;
    }
    // The player's share of the driving is 3 / (3 + 1) = 0.75, the factor found in the sums below.
    links.playerDriven = 3.0f;
    links.computerDriven = 1.0f;
    career.Money = career.Experience = 0;
  };
  struct Case {
    const char* what;
    std::int32_t session, place, cars;
    float playerDriven;
    std::int32_t money;
  };
  // In the race sums each beaten opponent of strength 1 adds 1 to a base of 0.01, and the points
  // are divided by the number beaten plus 0.1. With two beaten that gives 2.01 and 2.1, with none
  // 0.01 and 0.1.
  const Case cases[] = {
      // win: 2.01 x 0.75 x 32 = 48.2; points: 6 / 2.1 x 2.01 x 0.75 x 192 = 827.0
      {"second of four beats two", 10, 2, 4, 3.0f, 48 + 827},
      // base 0.01 alone: 0.01 x 0.75 x 128 = 0.96; points 10 / 0.1 x 0.01 x 0.75 x 192 = 144
      {"a win with nobody beaten", 10, 1, 1, 3.0f, 1 + 144},
      {"the computer drove the whole race", 10, 1, 4, 0.0f, 0},
      // pole: three opponents of strength 1 x 32 x 0.75
      {"pole", 5, 1, 4, 3.0f, 72},
      // two beaten, each 1/4 of the field with a lap: 2 x 0.5 x 0.75 x 8
      {"second in qualifying", 5, 2, 4, 3.0f, 6},
  };
  for (const Case& test : cases) {
    field(test.place, test.cars);
    // Set after the field is built, because building it puts the share back to 3 to 1.
    links.playerDriven = test.playerDriven;
    game.sessionType = test.session;
    if (test.session == 5) {
      career.AwardQualifyingResult();
    } else {
      career.AwardRaceResult();
    }
    EXPECT_EQ(career.Money, test.money) << test.what;
  }

  field(1, 2);
  SessionCar& other = slots.cars[1];
  // A computer driver at a strength setting of 100 counts as exactly 1.
  EXPECT_FLOAT_EQ(career.OpponentStrength(other), 1.0f);
  playerFile.aiDriverStrength[kModeCurrent].Set(120);  // 1 + 0.2 / (1 - 70 x 0.005)
  EXPECT_NEAR(career.OpponentStrength(other), 1.0f + 0.2f / 0.65f, 1e-5f);
  // The setting of 120 no longer matters once the car is driven remotely.
  other.controlKind = SessionCar::kRemote;  // remote drivers count at full strength
  EXPECT_FLOAT_EQ(career.OpponentStrength(other), 1.0f);
  links.ratings[1] = 2.0f;  // (2 / 1) cubed
  EXPECT_FLOAT_EQ(career.OpponentStrength(other), 8.0f);
  // The rating would still give 8, but a car that retired is cut to the limit.
  other.finishStatus = SessionCar::kRetired;  // at most 1.5
  EXPECT_FLOAT_EQ(career.OpponentStrength(other), 1.5f);
}

}  // namespace
