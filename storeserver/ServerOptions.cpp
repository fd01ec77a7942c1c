/*
 * Parses the command line into a ServerOptions the caller has already filled with defaults. Every
 * option except --help takes the next argument as its value. Numbers are range-checked, faults are
 * split into a route and a mode, and the first bad argument stops parsing with a message in
 * *error. usage gives the matching help text.
 */
#include "ServerOptions.h"

#include <cstdlib>

namespace {

bool readInteger(const std::string& text, long long low, long long high, long long& value)
{
    // Empty text is refused here because strtoll would accept it: end would point at the
    // terminator and value would be 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    // Trailing characters fail the check ("80x" stops at 'x'). strtoll skips leading whitespace
    // and accepts a sign, so " 80" and "+80" pass. An overflowing number is clamped by strtoll and
    // then fails the range check.
    return *end == '\0' && value >= low && value <= high;
}

} // namespace

const char* ServerOptions::usage()
{
    return "usage: storeserver [options]\n"
           "  --port N               listening port on 127.0.0.1 (default 8801; 0 picks a free port)\n"
           "  --data DIR             folder for the generated fixture games (default ./storeserver-data)\n"
           "  --log FILE             request log, one JSON object a line\n"
           "  --fault ROUTE=MODE     fault for a route (exact path, or prefix ending in *); MODE is one of\n"
           "                         slow[:BYTES_PER_S] stall[:N] cut[:N] ignore-range 404 bad-json\n"
           "                         no-answer delay-headers[:S] chunked[:BYTES_PER_S] redirect:/PATH\n"
           "                         status:N range-lie:START-END/TOTAL length-lie:N garbage-status,\n"
           "                         joined with + to any of: no-validators replaced:same replaced:size\n"
           "                         bare-416\n"
           "  --update MODE          version service: none (default), optional or forced\n"
           "  --update-version V     version offered (default 1.1.1.82)\n"
           "  --update-url URL       package URL offered (default http://<host>/download/orbela-update.7z)\n"
           "  --update-note TEXT     release note offered\n"
           "  --big-file-mib N       add fixture game 1005 with a sparse package of N MiB (at most 4000)\n";
}

bool ServerOptions::parse(int argc, char** argv, ServerOptions& options, std::string* error)
{
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        // --help only sets a flag and parsing goes on, so later bad options are still reported.
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        // An option given as the last argument has no value and fails.
        if (i + 1 >= argc) {
            *error = "missing value for " + name;
            return false;
        }
        // The next argument is taken as the value even if it looks like an option: "--log --port"
        // logs to a file named "--port".
        std::string value = argv[++i];
        long long number = 0;
        if (name == "--port") {
            // 0 is accepted and means a free port chosen at bind time.
            if (!readInteger(value, 0, 65535, number)) {
                *error = "bad port " + value;
                return false;
            }
            options.port = static_cast<int>(number);
        } else if (name == "--data") {
            options.dataDir = value;
        } else if (name == "--log") {
            options.logPath = value;
        } else if (name == "--fault") {
            // The split is at the first '=', so the route cannot contain '=' but the mode can:
            // "/a=redirect:/b?x=1" gives route "/a" and mode "redirect:/b?x=1". A leading '='
            // would leave an empty route and is refused.
            size_t eq = value.find('=');
            Fault fault;
            if (eq == std::string::npos || eq == 0 || !Fault::parse(value.substr(eq + 1), fault, error)) {
                // When only the mode is at fault, *error is not overwritten here and keeps
                // whatever Fault::parse wrote.
                if (eq == std::string::npos || eq == 0)
                    *error = "--fault takes ROUTE=MODE";
                return false;
            }
            // Faults are kept in command-line order, and a route given twice appears twice.
            options.faults.emplace_back(value.substr(0, eq), fault);
        } else if (name == "--update") {
            if (!UpdateOffer::parseMode(value, options.update.mode)) {
                *error = "--update takes none, optional or forced";
                return false;
            }
        } else if (name == "--update-version") {
            options.update.version = value;
        } else if (name == "--update-url") {
            options.update.url = value;
        } else if (name == "--update-note") {
            options.update.note = value;
        } else if (name == "--big-file-mib") {
            if (!readInteger(value, 0, 4000, number)) {
                *error = "--big-file-mib takes 0 to 4000";
                return false;
            }
            options.bigFileMiB = static_cast<uint64_t>(number);
        } else {
            *error = "unknown option " + name;
            return false;
        }
    }
    // The check comes after the loop because the default can only be emptied by an explicit
    // "--data ''".
    if (options.dataDir.empty()) {
        *error = "--data must not be empty";
        return false;
    }
    return true;
}
