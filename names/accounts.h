#pragma once
// Which account and sub-account the program works on, and the settings that
// go with them: the active main account and the names of the 16 accounts,
// the active checking sub-account, its balance warning level, the owner's
// name, and the two pop-up lists of accounts (F4, F5).
namespace names {

// MenuCode "N": the account list with the number of the new active account
// and the 16 names in one form. Returns true when a new account was taken
// (the names and ACCOUNT.PW7 are then written); the caller saves the
// configuration, which records the active account.
bool ChangeAccount();

// "MS": the active checking sub-account, chosen by number from the list.
void SelectSubAccount();

// "CW": the balance warning level of the active sub-account.
void SetWarningLevel();

// "SN": the owner's name (record 2 of the group file of account 1).
void ChangeOwnerName();

// F4: every sub-account of the active account with its balance, last
// balancing, warning level and last check number, 16 to a page. Whatever it
// reads for the list is put back afterwards, so the form it interrupted goes
// on with its own sub-account state and name file.
void ShowSubAccounts();

// F5: the names of the 16 accounts until a key is pressed.
void ShowAccountNames();

}  // namespace names
