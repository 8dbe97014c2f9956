#pragma once
// What export and import share: the date range of a choice of entries, the
// full dates of the stored two-digit years, the text of names for the
// outside world (UTF-8, trimmed) and the entries of an account read in the
// shape people think of them (main record, its split lines, its memo).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/records.h"

namespace utilities {

// A calendar date with a four-digit year.
struct Date {
  int year = 0, month = 0, day = 0;
};
bool operator==(const Date& a, const Date& b);
bool operator<(const Date& a, const Date& b);

// The date of a record (its two-digit year read as the program reads it).
Date DateOf(const store::EntryRecord& record);
// True for a real calendar date the records can hold (1969..2068).
bool IsStorableDate(const Date& date);
// "YYYY-MM-DD".
std::string IsoDate(const Date& date);
// Reads "YYYY-MM-DD"; false when the text is not such a date.
bool ParseIsoDate(const std::string& text, Date& date);

// CP437 text of a record or name as trimmed UTF-8.
std::string OutsideText(const std::string& cp437);

// One entry of a register: the main record, the split lines written before
// it and the memo written after it.
struct RegisterEntry {
  store::EntryRecord main;
  int32_t fileRecord = 0;
  std::vector<store::EntryRecord> splits;
  std::vector<int32_t> splitRecords;
  std::string memo;  // UTF-8, trimmed; "" for none
};

// The checking file of `account` as it is on disk, its names and entries.
struct AccountData {
  int account = 1;
  std::string accountName;               // UTF-8
  std::vector<std::string> groupNames;   // [k] = purchase group k (UTF-8); [0] ""
  std::vector<std::string> subNames;     // [k] = sub-account k (UTF-8); [0] ""
  int32_t nextRecord = 3;
};

// Loads the names of `account` and opens its checking file (channel 2).
// False when the file could not be opened (the error handler has said why).
bool OpenAccount(int account, AccountData& data);

// Calls `visit` for each entry of the open checking file in file order
// (deleted records left out), reading the file in blocks. False when a read
// failed part way (the entries visited so far were whole).
bool ForEachEntry(const AccountData& data, const std::function<void(const RegisterEntry&)>& visit);

// The number of sub-accounts of `account`, from its sub-account names file.
// The count stays in G.Names.SubNameNext, where a form's sub-account fields read
// it (checking::SubAccountFields).
int SubAccountCount(int account);
// Whether `sub` is a sub-account of `account`: 1 always is (every account
// starts with it); a higher number only when the account has that many.
bool IsSubAccountOf(int account, int sub);

// The name of group `number` or sub-account `number`, "" when there is none.
std::string NameAt(const std::vector<std::string>& names, int number);

}  // namespace utilities
