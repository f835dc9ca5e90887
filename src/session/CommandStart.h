#pragma once

// How a request to the logger or its link began. How it ends is told by the session's
// events (linked, configuration read, logger answered, download finished, failed, unlinked).
enum class CommandStart {
    Started,    // under way: the answer is awaited
    Busy,       // another operation runs, or the logger is connected or being left: nothing
                // was sent
    Declined,   // the user kept what it would clear, or answered No: nothing was sent
    BadAddress, // no logger address, or one longer than the module takes (the user was told)
    SendFailed, // the write failed (the user was told); the interface counts as closed
};
