// The face name of the font being installed, shared by the PFM writer (which sets it), the
// log, the screen-font packaging and the converter start (which read it).
#pragma once

#include <string>

// The face name of the font being installed ("" before the first font).
const std::string& current_face_name();
// Replaces the face name of the font being installed.
void set_current_face_name(const std::string& name);
