#include "platform/db/Collation.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sqlite3.h>
#include <unicode/ucol.h>

namespace db {

namespace {

// Dates, times and numbers stored as text are sorted often and in bulk. Their characters each carry one
// primary weight of their own, so comparing their ranks one by one gives exactly the collator's answer.
constexpr const char PlainCharacters[] = " -./0123456789:";

struct Collator {
    UCollator* icu = nullptr;
    std::array<unsigned char, 128> rank {}; // 0: not a plain character
};

bool rankPlainCharacters(Collator& collator)
{
    std::array<char, sizeof PlainCharacters - 1> sorted {};
    std::memcpy(sorted.data(), PlainCharacters, sorted.size());
    auto before = [&](char a, char b) {
        UErrorCode status = U_ZERO_ERROR;
        return ucol_strcollUTF8(collator.icu, &a, 1, &b, 1, &status) == UCOL_LESS;
    };
    std::sort(sorted.begin(), sorted.end(), before);
    for (size_t i = 0; i < sorted.size(); ++i) {
        // Two characters of equal weight would make the shortcut differ from the collator: do without it.
        if (i > 0 && !before(sorted[i - 1], sorted[i]))
            return false;
        collator.rank[static_cast<unsigned char>(sorted[i])] = static_cast<unsigned char>(i + 1);
    }
    return true;
}

bool isPlain(const Collator& collator, const unsigned char* text, int length)
{
    for (int i = 0; i < length; ++i)
        if (text[i] >= 128 || collator.rank[text[i]] == 0)
            return false;
    return true;
}

int comparePlain(const Collator& collator, const unsigned char* left, int leftLength,
    const unsigned char* right, int rightLength)
{
    const int common = std::min(leftLength, rightLength);
    for (int i = 0; i < common; ++i)
        if (left[i] != right[i])
            return collator.rank[left[i]] < collator.rank[right[i]] ? -1 : 1;
    return leftLength - rightLength;
}

int compareJapanese(void* context, int leftLength, const void* left, int rightLength, const void* right)
{
    const auto& collator = *static_cast<Collator*>(context);
    const auto* l = static_cast<const unsigned char*>(left);
    const auto* r = static_cast<const unsigned char*>(right);
    if (isPlain(collator, l, leftLength) && isPlain(collator, r, rightLength))
        return comparePlain(collator, l, leftLength, r, rightLength);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = ucol_strcollUTF8(collator.icu, static_cast<const char*>(left), leftLength,
        static_cast<const char*>(right), rightLength, &status);
    // A failed comparison still has to be a total order for the sort: fall back to the bytes.
    if (U_FAILURE(status)) {
        const int bytes = std::memcmp(left, right, static_cast<size_t>(std::min(leftLength, rightLength)));
        return bytes != 0 ? bytes : leftLength - rightLength;
    }
    return static_cast<int>(result);
}

void closeCollator(void* context)
{
    auto* collator = static_cast<Collator*>(context);
    ucol_close(collator->icu);
    delete collator;
}

} // namespace

bool addJapaneseCollation(sqlite3* handle)
{
    UErrorCode status = U_ZERO_ERROR;
    auto* collator = new Collator;
    collator->icu = ucol_open("ja", &status);
    if (U_SUCCESS(status))
        ucol_setAttribute(collator->icu, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) {
        closeCollator(collator);
        return false;
    }
    if (!rankPlainCharacters(*collator))
        collator->rank.fill(0);
    if (sqlite3_create_collation_v2(
            handle, JapaneseCollation, SQLITE_UTF8, collator, compareJapanese, closeCollator)
        != SQLITE_OK) {
        // The engine does not take ownership when it refuses.
        closeCollator(collator);
        return false;
    }
    return true;
}

} // namespace db
