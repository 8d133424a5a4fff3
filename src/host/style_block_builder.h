#pragma once
// The public header, which hosts include as <orvocss/host/style_block_builder.h>.
#include <orvocss/host/style_block_builder.h>
