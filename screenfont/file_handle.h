// The screen-font modules hand open files around in the stream holder of the DOS layer.
#pragma once

#include "dos/file_handle.h"

using FileHandle = dos::File;
