#include "rukcv_test.h"
