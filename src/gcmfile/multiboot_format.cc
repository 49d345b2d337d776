// Multiboot discs: the magic, then from 0x40 a table of 4-byte big-endian
// image starts up to a zero entry.
#include "gcmfile/container_format.h"

const TContainerFormat kMultiBootFormat = {"multiboot", "COBRAMB1", 0x40, 4};
