// Preloaded with LD_PRELOAD by bench/run only: flushes report success at
// once and write-back is never started early, so a timing shows what the
// program costs without waiting for the disk.
#include <fcntl.h>

extern "C" {
int fsync(int) { return 0; }
int fdatasync(int) { return 0; }
int sync_file_range(int, off64_t, off64_t, unsigned int) { return 0; }
}
