// The public headers compile as C++, and on Windows after <windows.h>.
#if defined(_WIN32)
#include <windows.h>
#endif
#include "rukcv.h"

int rukcv_header_check_cpp() { return StatusOk; }
