#pragma once
// The names of the data files: every one is made here. Account n (1..16)
// has its entries in "7CHECKn.DAT", its unpaid bills in "7UNPDBn.DAT", its
// sub-account states in "7INITCn.DAT" and its group and sub-account names
// in "7GROUPn.DAT" and "7SUBNMn.DAT"; the investment file, its account
// names and the account names have one name each. Files the DOS program
// wrote may be in any letter case (platform::ResolveCase finds them).
#include <string>

namespace store {

std::string CheckingFileName(int account);
std::string BillsFileName(int account);
std::string StateFileName(int account);
std::string GroupNamesFileName(int account);
std::string SubAccountNamesFileName(int account);

// The files of each account, in the order above.
using AccountFileNameOf = std::string (*)(int account);
inline constexpr AccountFileNameOf kAccountFileNames[] = {
    CheckingFileName, BillsFileName, StateFileName, GroupNamesFileName, SubAccountNamesFileName};

constexpr const char* kInvestFileName = "7INVEST.DAT";
constexpr const char* kInvestAccountNamesFileName = "7INVCAT.DAT";
constexpr const char* kAccountNamesFileName = "ACCOUNT.PW7";
// How each bank's CSV download is read, by its header line (for every
// account: a bank writes its files alike whichever account they are of).
constexpr const char* kCsvReadingsFileName = "CSVREAD.PW7";

// The name of the transaction file of `code` (as for OpenEntryFile in
// store/entryfiles.h): "7CHECK3.DAT", "7UNPDB3.DAT", "7INVEST.DAT"; codes
// above 16 count minus 16.
std::string EntryFileName(int code);

// The import's rules of account n (1..16), a text file a person edits:
// "RULESn.PW7", beside what the import remembers of the account.
std::string ImportRulesFileName(int account);

// What the import remembers of account n (1..16): "IMPORTn.PW7".
std::string ImportMemoryFileName(int account);

}  // namespace store
