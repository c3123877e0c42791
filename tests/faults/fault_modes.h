// What an armed fault does to the call it strikes; shared by the preloaded shim and the tests that arm it.
#pragma once

enum {
    kvl_fault_fail = 1,  // fails with the armed errno
    kvl_fault_short = 2, // moves half of what was asked, then goes on normally
    kvl_fault_end = 3,   // reports the end of the file early
    kvl_fault_stop = 4,  // moves half, then stops the process (SIGSTOP) so that a test can kill it mid-copy;
                         // a link is made whole first
    kvl_fault_hook = 5,  // calls the test's hook first, then goes on normally: for changes made mid-copy
    kvl_fault_kill = 6,  // kills the process (SIGKILL) before the call is made: a kill at a chosen call
    kvl_fault_count = 7, // lets the call through: only counts it
    kvl_fault_flip = 8,  // makes the call, then flips the bits of the first byte it read: a device that
                         // hands back other bytes than it was given, without an error
    kvl_fault_pause = 9, // makes the call; at the first it strikes, then writes the thread's id to the file
                         // KVL_FAULT_PAUSE names and holds that thread, no other, until the file is gone;
                         // the later ones it only counts
};
