#pragma once
// The name files (purchase groups, checking sub-accounts, investment
// accounts: 20-byte records on channel 1) and the account file ACCOUNT.PW7
// with the names of the 16 accounts.
//
// Record 1 of a name file holds its next free record as text (" 5" when
// names 1 and 2 exist); name k is record k + 2, so a file holds at most 255
// names (records 3..257). Record 2 of the group file of account 1 holds the
// owner's name.
#include <cstdint>
#include <string>
#include <vector>

#include "store/records.h"

namespace state {
struct NameCursor;
}

namespace store {

constexpr int kLastNameRecord = NameRecord(kMaxNames);

// Name file codes: 0 the investment accounts; 1..16 the purchase groups of
// that account (-1..-16 the same); 17..32 the sub-accounts of account
// code - 16. Opens the file on channel 1 (creating it when missing) and
// sets G.Names.GroupNext (codes 0..16) or G.Names.SubNameNext (17..32) from record 1.
bool OpenNameFile(int code);
constexpr int kInvestAccountNamesCode = 0;
constexpr int SubAccountNamesCode(int account) { return account + kAccounts; }
constexpr bool IsSubAccountNamesCode(int code) { return code > kAccounts && code <= 2 * kAccounts; }
// Names in the name file opened last (its next free record - 3).
int NameCount();
// The sub-accounts named in account `account`'s name file in `dataPath`,
// read without a channel and without making the file (0 when it is not
// there); for settings that name a data path other than the one in use.
int SubAccountNamesIn(const std::string& dataPath, int account);

// Record `recordNo` (1..257) of the open name file, 20 characters; blanks
// past the end of the file.
std::string ReadName(int recordNo);
bool WriteName(int recordNo, const std::string& name);
// Writes record 1: the next free record as text.
bool WriteNameCount(int next);

// Reads ACCOUNT.PW7 into G.AccountNames (a missing or short file gives
// "Account 1".."Account 16" for the missing names; a file that is there but
// cannot be read gives them too and sets G.AccountNamesUnreadable), then the state of
// `subAccount` and the parts of its last-balanced date
// (G.LastBalanced).
void LoadAccountNames(int subAccount);
// Rewrites ACCOUNT.PW7 from G.AccountNames, one quoted name per line.
// Refused with a notice (false) while the file is there but its names could
// not be read at the last load: the names held are stand-ins.
bool WriteAccountNames();

// G.OwnerName from record 2 of the group file of account 1 and
// G.SubAccountName from the sub-account name file of `account`.
void LoadOwnerAndSubName(int account, int subAccount);

// Loads the names of a name file code into G.Names.NameList (from index 3) with
// its title in G.Names.NameListTitle; false when the file could not be opened.
bool LoadNameList(int code);
// Loads the sub-account names of `account` into G.SubAccountNames (from
// index 3).
void LoadSubAccountNames(int account);

// Puts back the name files a form had in use (state::G.Names, taken by
// assignment before a pop-up opened others): the file open then is opened
// again and the counts, names and pick list are those taken.
void RestoreNamesInUse(const state::NameCursor& used);

// The 16 accounts in two columns below row `row`; the rows up to 23 are
// blanked.
void ShowAccountList(int row);

}  // namespace store
