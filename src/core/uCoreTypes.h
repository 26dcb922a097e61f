#pragma once
// Small value types shared across the core: the encodings of text files.

// The encodings a text file can be written and read in. The order is stored (export settings
// keep the ordinal) and shown in encoding choosers; do not reorder.
enum TVGTextFileEncoding { teAnsi, teUTF8, teUTF16, teUTF32, teOEM, teMAC };
