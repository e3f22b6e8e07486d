/*
 * Offers a fixed table of nationalities as a list and writes the chosen text to the player's
 * profile. Build copies the table in order, so a list position and the result of NationalityIndex
 * mean the same entry.
 */
#include "profile/content/nationalitylist.h"

#include <cstring>

#include "profile/playerfile/playerfile.h"

NationalityList nationalityList;

// The position of a text is its index, so inserting or moving one shifts the indexes after it.
// kNationalityCount has to change with the table: too few texts would leave null pointers at the
// end, which strcmp in NationalityIndex must not receive.
const std::array<const char*, kNationalityCount> kNationalities = {
    "Albanian", "Algerian", "Alien", "American", "Angolan", "Argentinean", "Armenian", "Australian",
    "Austrian", "Azerbaijani", "Belarusian", "Belgian", "Belizean", "Bhutanese", "Bolivian", "Bosnian",
    "Brazilian", "Bulgarian", "Burkinabe", "Canadian", "Central African", "Chadian", "Chilean", "Chinese",
    "Colombian", "Congolese", "Costa Rican", "Croatian", "Cuban", "Czech", "Danish", "Dominican", "Dutch",
    "Ecuadorian", "Egyptian", "Emirati", "English", "Equatorial Guinean", "Eritrean", "Estonian", "Ethiopian",
    "European", "Fijian", "Finnish", "French", "French Polynesian", "Gabonese", "Gambian", "German",
    "Georgian", "Ghanaian", "Greek", "Guadeloupe", "Guatemalan", "Guinean", "Guyanese", "Haitian",
    "Herzegovinian", "Honduran", "Hungarian", "Icelandic", "Indian", "Indonesian", "Iranian", "Iraqi",
    "Irish", "Israeli", "Italian", "Jamaican", "Japanese", "Jordanian", "Kazakhstani", "Kenyan", "Korean",
    "Kuwaiti", "Kyrgyzstani", "Laotian", "Latvian", "Lebanese", "Liberian", "Libyan", "Liechtensteiner",
    "Lithuanian", "Luxembourgian", "Macedonian", "Malagasy", "Malawian", "Malaysian", "Maldivian", "Malian",
    "Maltese", "Martiniquais", "Masotho", "Mauritanian", "Mauritian", "Mexican", "Moldovan", "Monacon",
    "Mongolian", "Montenegrin", "Mozambican", "Namibian", "Nepalese", "New Zealander", "Nicaraguan",
    "Nigerian", "Nigerien", "Norwegian", "Omani", "Pakastani", "Panamanian", "Papua New Guinean",
    "Palestinian", "Paraguayan", "Peruvian", "Philippino", "Polish", "Portuguese", "Puerto Rican", "Qatari",
    "Reunionese", "Romanian", "Russian", "Rwandan", "Sahrawi", "Salvadoran", "Saudi", "Scottish",
    "Senegalese", "Serbian", "Sierra Leonean", "Singaporean", "Slovakian", "Slovenian", "Somali",
    "South African", "Spanish", "Sri Lankan", "Sudanese", "Surinamese", "Swazi", "Swedish", "Swiss", "Syrian",
    "Taiwan", "Tajikistani", "Tanzanian", "Thai", "Tobagonian", "Togolese", "Trinidadian", "Tunisian",
    "Turkish", "Turkmen", "Ugandan", "Ukrainian", "Uruguayan", "Uzbekistani", "Venezuelan", "Vietnamese",
    "Virgin Islander", "Welsh", "Yemeni", "Zambian", "Zimbabwean",
};

// "Algerian" gives 1, but "algerian" gives 0, as does null. A result of 0 therefore does not tell
// a real "Albanian" from an unknown text.
std::int32_t NationalityIndex(const char* text) {
  if (text == nullptr) return 0;
  for (std::size_t i = 0; i < kNationalities.size(); ++i) {
    if (std::strcmp(kNationalities[i], text) == 0) return static_cast<std::int32_t>(i);
  }
  return 0;
}

void NationalityList::Build() {
  names.assign(kNationalities.begin(), kNationalities.end());
  descriptions.clear();
  order.clear();
  // The display order is the identity: item i shows name i.
  for (std::size_t i = 0; i < kNationalities.size(); ++i) order.push_back(static_cast<std::int32_t>(i));
  filterText.clear();
}

std::int32_t NationalityList::Select(std::int32_t n, bool /*flag*/) {
  if (n < 0 || n >= Count()) return n;
  current = n;
  // Without a profile the choice still becomes current, but is stored nowhere.
  if (profile != nullptr) profile->nationality.Set(names[static_cast<std::size_t>(n)]);
  return n;
}
