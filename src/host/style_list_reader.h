#pragma once
// The public header, which hosts include as <orvocss/host/style_list_reader.h>.
#include <orvocss/host/style_list_reader.h>
