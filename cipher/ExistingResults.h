#pragma once

namespace vornik::cipher {

// What the user said to results of a batch that exist already.
enum class ExistingResults
{
    Skip,    // leave those files out
    Replace, // replace them all
    Cancel,  // run nothing
};

} // namespace vornik::cipher
