// bike/paint.h — how a paint scheme names its own models, the number plate's colours from the
// bike texture's info text, and the plate's number text.
#pragma once

#include <cstdint>
#include <string>

// The model name with the scheme's word put before its extension: for the model
// "@crf450v2013_frame.rw", the texture "@crf450v2013-red-team.png" and the extension ".rw",
// "@crf450v2013_frame-red.rw". The word is the texture's file part from its first "-" up to
// its second. Empty (none) when the model name has no extension or the texture's file part
// has fewer than two dashes.
std::string painted_name(const char* name, const char* texture_name, const char* extension);
// Where a painted model is looked for next, in the texture's own folder: the painted name's
// file part after the texture's folder, so "@paints/crf450v2013-blue-x.png" takes
// "@crf450v2013_frame-blue.rw" from "@paints/crf450v2013_frame-blue.rw". Empty when the
// texture name has no folder.
std::string painted_name_in_texture_folder(const std::string& painted, const char* texture_name);

struct plate_colours {
    uint8_t background[3] = {255, 255, 255};
    uint8_t foreground[3] = {0, 0, 0};
};
// Reads "[numberbackground:r,g,b" and "[numberforeground:r,g,b" (0..1 each) from a texture's
// info text; a colour missing, short of three numbers or not finite keeps its default.
plate_colours plate_colours_from_info(const char* info);

// The number text as the plate holds it: at most 7 characters.
std::string plate_number_text(const char* text);
