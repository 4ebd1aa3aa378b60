// Standard input and output as a byte channel for a protocol: no line-end
// translation on Windows, and on POSIX a peer that goes away is a failed
// write to report, not a signal that ends the process.
#pragma once

namespace scenario::platform {

void standard_streams_as_channel();

// Standard output (1) or standard error (2) written byte for byte: a file
// written to it gets no line-end translation on Windows. Nothing to do
// elsewhere.
void standard_stream_as_bytes(int descriptor);

}  // namespace scenario::platform
