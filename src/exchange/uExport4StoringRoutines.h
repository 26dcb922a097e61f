#pragma once
// Export configuration files ("*.ecf"): every option of one data export, the chosen format and
// the complete option set of the export engine, the options of the other formats included. The
// file is a storage tree in XML (uXMLStorage): root "export_data" with the format code in
// "target" and the engine's options in "engine_options", one child per option group.
//
// Writing gives each group in a fixed order with every value; reading applies each group that is
// present (looked up by name, ignoring case), reads each value with its default, and leaves
// groups that are missing as they are. Unknown elements and attributes are ignored; unreadable
// numbers and Booleans give the defaults. A file stored, read into an engine and stored again is
// the same byte for byte. Header and footer lines are the content of their element; lines with
// blanks or empty lines at their ends (which element text loses on reading) are also kept whole
// in its attribute "text", which reading prefers.
//
// The field selection, captions, widths and alignments are not part of the file.

class TExportEngine;
class TStorageItem;
class QString;

// Appends the option groups to the node (the "engine_options" element).
void StoreExportEngine(TExportEngine* engine, TStorageItem* node);
// Applies the option groups of the node to the engine.
void RestoreExportEngine(TExportEngine* engine, TStorageItem* node);

// Writes the file: root "export_data" with "target" and "engine_options". Replaces an existing
// file only once the new one is complete; EFileError naming the file on failure.
void SaveExportConfiguration(TExportEngine* engine, int formatCode, const QString& fileName);
// Reads the file's tree into root. A file that cannot be read, holds no element or is damaged
// (cut short, markup the strict reader refuses) raises EInvalidXML "Invalid XML: ..." naming the
// file, and root is left as it was.
void ReadExportConfigurationFile(const QString& fileName, TStorageItem* root);
// Reads the file into the engine. The format code of "target" goes to formatCode when present
// (else it is left as it is). A file ReadExportConfigurationFile refuses leaves the engine and
// formatCode as they were.
void LoadExportConfiguration(TExportEngine* engine, const QString& fileName, int& formatCode);
