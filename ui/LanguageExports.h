// Maintenance exports of the text tables for translators. C:\TEMP\wbstring.hpp lists the symbolic
// text names, its n-th name line standing for text id n; the exports write C:\TEMP\language.txt
// (name = text in the current language) and C:\TEMP\language.csv (name and the 11 languages'
// texts, separated by ";", in 8-bit text or in UTF-16LE with its byte-order mark). A field holding
// ";", a double quote or a line break is quoted as CSV does, so that every row keeps 12 columns.
// No screen calls them; each does nothing when the list or the output cannot be opened. The
// texts are read from the tables directly, so the interface's language never changes.
#pragma once

void ExportLanguageText();
void ExportLanguageTable();
void ExportLanguageTableUnicode();
