#pragma once
// The DOS portal: path changes, directory listings and the command shell;
// and the change of data floppy.

namespace frame {

// item: 'D' data path, 'P' program path, 'd' data directory listing,
// 'p' program directory listing, 'E' the command shell.
void DosPortal(char item);

// Closes the files, waits for the new disk and loads the account again.
void ChangeDataFloppy();

}  // namespace frame
