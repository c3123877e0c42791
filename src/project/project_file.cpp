#include "project_file.h"
