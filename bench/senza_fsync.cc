// Preloaded with LD_PRELOAD by bench/run only: flushes report success at
// once, so a timing shows what the program costs without waiting for the disk.
extern "C" {
int fsync(int) { return 0; }
int fdatasync(int) { return 0; }
}
