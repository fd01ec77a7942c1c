/*
 * Turns fault texts for the test server into Fault values and keeps them per route. parse splits a
 * text on "+" into modifiers (validators sent, replacement, bare 416) and at most two mode parts.
 * parseMode looks each "NAME" or "NAME:ARG" up in kModes, whose Argument kind tells readArgument
 * how to check the argument and whether to store it in amount or text. describe writes a Fault
 * back in the same text form. FaultTable guards a route map with a mutex; lookup prefers an exact
 * route, then the longest "*" prefix.
 */
#include "FaultTable.h"

#include <cstdlib>
#include <vector>

namespace {

// What follows the colon of a mode.
enum class Argument {
    None,
    Number,  // optional, a count >= 0
    Path,    // required, starting with "/"
    Status,  // required, 100 to 599
    Range,   // required, "START-END/TOTAL"
    Length,  // required, digits with an optional "-": any value a lying server may state
};

struct ModeName {
    FaultMode mode;
    const char* name;
    Argument argument;
};

// Both parsing and modeName search this table, so a mode missing from it parses as unknown and is
// described as "none".
const ModeName kModes[] = {
    {FaultMode::None, "none", Argument::None},
    {FaultMode::Slow, "slow", Argument::Number},
    {FaultMode::Stall, "stall", Argument::Number},
    {FaultMode::Cut, "cut", Argument::Number},
    {FaultMode::IgnoreRange, "ignore-range", Argument::None},
    {FaultMode::NotFound, "404", Argument::None},
    {FaultMode::BadJson, "bad-json", Argument::None},
    {FaultMode::NoAnswer, "no-answer", Argument::None},
    {FaultMode::DelayHeaders, "delay-headers", Argument::Number},
    {FaultMode::Chunked, "chunked", Argument::Number},
    {FaultMode::Redirect, "redirect", Argument::Path},
    {FaultMode::Status, "status", Argument::Status},
    {FaultMode::RangeLie, "range-lie", Argument::Range},
    {FaultMode::LengthLie, "length-lie", Argument::Length},
    {FaultMode::GarbageStatus, "garbage-status", Argument::None},
    {FaultMode::Encoded, "encoded", Argument::None},
    {FaultMode::DripHeaders, "drip-headers", Argument::Number},
    {FaultMode::Answer, "answer", Argument::Path},
    {FaultMode::Drip, "drip", Argument::Number},
    {FaultMode::GzipBomb, "gzip-bomb", Argument::Number},
};

// Digits only, short enough to be read as a 64-bit count.
bool isCount(const std::string& text)
{
    // A limit of 18 digits keeps any value below 10^18, under the int64 maximum, so strtoll never
    // overflows; leading zeros are accepted.
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

bool isRangeStatement(const std::string& text)
{
    // The first '-' and the first '/' split the text, so "0-99/5242880" yields the counts "0",
    // "99" and "5242880".
    const size_t dash = text.find('-');
    const size_t slash = text.find('/');
    return dash != std::string::npos && slash != std::string::npos && dash < slash
        && isCount(text.substr(0, dash)) && isCount(text.substr(dash + 1, slash - dash - 1))
        && isCount(text.substr(slash + 1));
}

bool isLengthStatement(const std::string& text)
{
    // One leading '-' and up to 40 digits are allowed, so "99999999999999999999", beyond the int64
    // range, passes; it is kept only as text and never converted.
    const std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    return !digits.empty() && digits.size() <= 40 && digits.find_first_not_of("0123456789") == std::string::npos;
}

// Reads the argument into the fault; an empty text is the error.
std::string readArgument(Argument kind, const std::string& argument, Fault& fault)
{
    switch (kind) {
    case Argument::None:
        return argument.empty() ? std::string() : "takes no argument";
    case Argument::Number:
        // An empty Number argument leaves amount at -1, which selects the mode's default; plain
        // "drip" means one byte every 1000 ms.
        if (argument.empty())
            return {};
        if (!isCount(argument))
            return "needs a count";
        fault.amount = std::strtoll(argument.c_str(), nullptr, 10);
        return {};
    case Argument::Path:
        if (argument.empty() || argument[0] != '/')
            return "needs a target path starting with /";
        fault.text = argument;
        return {};
    case Argument::Status: {
        // Text that is not a count becomes 0, which fails the range check, so "" and "abc" get the
        // same message; "status:204" stores 204.
        const long long status = isCount(argument) ? std::strtoll(argument.c_str(), nullptr, 10) : 0;
        if (status < 100 || status > 599)
            return "needs a status from 100 to 599";
        fault.amount = status;
        return {};
    }
    case Argument::Range:
        if (!isRangeStatement(argument))
            return "needs START-END/TOTAL";
        fault.text = argument;
        return {};
    case Argument::Length:
        if (!isLengthStatement(argument))
            return "needs a length";
        fault.text = argument;
        return {};
    }
    return "unknown argument";
}

} // namespace

bool Fault::isNone() const
{
    // A fault counts as none only when the mode and every modifier are at their defaults; amount,
    // text and answerFile are not checked.
    return mode == FaultMode::None && validators == ValidatorsSent::Strong && replacement == Replacement::None && !bareRangeRefusal;
}

bool Fault::applyModifier(const std::string& text)
{
    // Any text not listed here returns false, and parse then treats it as a mode. A later modifier
    // of the same kind overrides an earlier one, so "weak-etag+no-validators" ends with None.
    if (text == "no-validators")
        validators = ValidatorsSent::None;
    else if (text == "weak-etag")
        validators = ValidatorsSent::WeakETag;
    else if (text == "date-in-its-second")
        validators = ValidatorsSent::DateInItsSecond;
    else if (text == "replaced:same")
        replacement = Replacement::SameSize;
    else if (text == "replaced:size")
        replacement = Replacement::OtherSize;
    else if (text == "bare-416")
        bareRangeRefusal = true;
    else
        return false;
    return true;
}

bool Fault::parse(const std::string& text, Fault& fault, std::string* error)
{
    // Modifiers may stand beside any mode; of the modes at most two: a file
    // to answer with and one way to deliver it.
    Fault modifiers;
    std::vector<std::string> modes;
    size_t start = 0;
    for (;;) {
        // "answer:/a.json+chunked+no-validators" splits into the mode parts "answer:/a.json" and
        // "chunked" and the modifier "no-validators". An empty part, such as one left by a
        // trailing "+", becomes a mode and fails as an unknown mode.
        const size_t plus = text.find('+', start);
        const std::string part = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (!modifiers.applyModifier(part))
            modes.push_back(part);
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    Fault parsed;
    // With no mode part, such as "bare-416" alone, parsed keeps mode None and carries only the
    // modifiers.
    if (modes.size() == 1 && !parseMode(modes[0], parsed, error))
        return false;
    if (modes.size() == 2) {
        Fault body, delivery;
        if (!parseMode(modes[0], body, error) || !parseMode(modes[1], delivery, error))
            return false;
        // The order matters: "chunked+answer:/x" is refused, because the file has to come first
        // and the delivery mode cannot be another answer or a gzip bomb.
        if (body.mode != FaultMode::Answer || delivery.mode == FaultMode::Answer || delivery.mode == FaultMode::GzipBomb) {
            if (error)
                *error = "answer:PATH+MODE takes one file and one way to deliver it";
            return false;
        }
        // The path moves into answerFile, so the delivery mode's own text, such as a range-lie
        // statement, stays in text.
        delivery.answerFile = body.text;
        parsed = delivery;
    }
    if (modes.size() > 2) {
        if (error)
            *error = "at most one file and one way to deliver it";
        return false;
    }
    parsed.validators = modifiers.validators;
    parsed.replacement = modifiers.replacement;
    parsed.bareRangeRefusal = modifiers.bareRangeRefusal;
    fault = parsed;
    return true;
}

bool Fault::parseMode(const std::string& text, Fault& fault, std::string* error)
{
    // The split is at the first colon, so "redirect:/x:y" keeps "/x:y" as its argument; a name
    // without a colon gets an empty argument.
    size_t colon = text.find(':');
    std::string name = text.substr(0, colon);
    std::string argument = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    for (const auto& mode : kModes) {
        if (name != mode.name)
            continue;
        Fault parsed;
        parsed.mode = mode.mode;
        const std::string problem = readArgument(mode.argument, argument, parsed);
        if (!problem.empty()) {
            // The message joins the name and the problem, as in "status needs a status from 100 to
            // 599".
            if (error)
                *error = name + " " + problem;
            return false;
        }
        fault = parsed;
        return true;
    }
    if (error)
        *error = "unknown fault mode " + name;
    return false;
}

const char* Fault::modeName(FaultMode mode)
{
    for (const auto& entry : kModes)
        if (entry.mode == mode)
            return entry.name;
    return "none";
}

std::string Fault::describe() const
{
    // Parts are written in the order parse reads them. text is written in preference to amount,
    // and an amount of -1 is left out, so answerFile "/a.json" with mode Chunked gives
    // "answer:/a.json+chunked".
    std::string described = answerFile.empty() ? std::string() : "answer:" + answerFile + "+";
    described += modeName(mode);
    if (!text.empty())
        described += ":" + text;
    else if (amount >= 0)
        described += ":" + std::to_string(amount);
    if (validators == ValidatorsSent::None)
        described += "+no-validators";
    else if (validators == ValidatorsSent::WeakETag)
        described += "+weak-etag";
    else if (validators == ValidatorsSent::DateInItsSecond)
        described += "+date-in-its-second";
    if (replacement != Replacement::None)
        described += replacement == Replacement::SameSize ? "+replaced:same" : "+replaced:size";
    if (bareRangeRefusal)
        described += "+bare-416";
    return described;
}

void FaultTable::set(const std::string& route, const Fault& fault)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Setting a fault that changes nothing removes the route, so lookup then falls back to prefix
    // routes or the plain answer.
    if (fault.isNone())
        faults_.erase(route);
    else
        faults_[route] = fault;
}

void FaultTable::clear(const std::string& route)
{
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.erase(route);
}

void FaultTable::clearAll()
{
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

Fault FaultTable::lookup(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto exact = faults_.find(path);
    if (exact != faults_.end())
        return exact->second;
    const Fault* best = nullptr;
    size_t bestLength = 0;
    for (const auto& entry : faults_) {
        const std::string& route = entry.first;
        if (route.empty() || route.back() != '*')
            continue;
        size_t length = route.size() - 1;
        if (path.compare(0, length, route, 0, length) == 0 && (!best || length > bestLength)) {
            best = &entry.second;
            bestLength = length;
        }
    }
    return best ? *best : Fault();
}
