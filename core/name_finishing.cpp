/*
 * Finishing works on one row at a time. NameFinisher::finishEntry takes the candidate through the
 * duplicate check, withExtension and changeCharSizeInPlace, then stores the result in the list.
 * Later rows are compared with those stored results, so the order of calls decides which row gets
 * a suffix. The in-place helpers do the work on a text already owned, and ReplaceBadChars and
 * ChangeCharSize wrap them for callers that hold only a view.
 */
#include "core/name_finishing.h"

#include "core/name_rules.h"
#include "core/same_name_scan.h"

namespace numora {

namespace {

char16_t replacementFor(char16_t c) {
    // Every replacement lies above this bound too, so a second pass over finished text changes
    // nothing.
    if (c > u'|') {  // the highest of the nine
        return c;
    }
    switch (c) {
        case u'?':
            return u'\uFF1F';
        case u'/':
            return u'\uFF0F';
        case u'<':
            return u'\uFF1C';
        case u'>':
            return u'\uFF1E';
        case u'\\':
            return u'\uFFE5';
        case u'|':
            return u'\uFF5C';
        case u':':
            return u'\uFF1A';
        case u'*':
            return u'\uFF0A';
        case u'"':
            return u'\u201D';
        default:
            return c;
    }
}

void replaceBadCharsInPlace(Text& text) {
    for (char16_t& c : text) {
        c = replacementFor(c);
    }
}

}  // namespace

Text ReplaceBadChars(TextView text) {
    Text out(text);
    replaceBadCharsInPlace(out);
    return out;
}

void changeCharSizeInPlace(Text& text, int caseChoice, const CaseMapper& caseMapper) {
    if (caseChoice == 1) {
        for (char16_t& c : text) {
            c = caseMapper.toLower(c);
        }
    } else if (caseChoice == 2) {
        for (char16_t& c : text) {
            c = caseMapper.toUpper(c);
        }
    }
    replaceBadCharsInPlace(text);  // after the case change, never case-mapped itself
}

Text ChangeCharSize(TextView text, int caseChoice, const CaseMapper& caseMapper) {
    Text out(text);
    changeCharSizeInPlace(out, caseChoice, caseMapper);
    return out;
}

Text withExtension(TextView candidate, TextView extensionText, TextView path, PathStyle style) {
    // The path's own extension part already begins with its full stop, so the else branch adds
    // none: candidate a_1 with path D:\x\b.JPG gives a_1.JPG.
    const Text ownExtension = extensionText.empty() ? extensionPart(path, style) : Text();
    Text out;
    out.reserve(candidate.size() + 1 + extensionText.size() + ownExtension.size());
    out += candidate;
    if (!extensionText.empty()) {
        out += u'.';
        out += extensionText;
    } else {
        out += ownExtension;
    }
    return out;
}

NameFinisher::NameFinisher(EntryList& list, const FinishOptions& options,
                           const CaseMapper& caseMapper, std::size_t first, SameNameCheck check)
    : list_(list), options_(options), caseMapper_(caseMapper), check_(check) {
    if (check_ == SameNameCheck::Indexed) {
        index_.emplace(list_);
        // Later rows are left out here, since finishEntry files each one once its name is written.
        for (std::size_t j = 0; j < first && j < list_.size(); ++j) {
            index_->add(index_->folderIdOf(j), j);
        }
    }
}

void NameFinisher::finishEntry(std::size_t i, Text candidate) {
    const Text& path = list_.path(i);
    std::optional<SameNameIndex::FolderId> folder;
    if (index_) {
        folder = index_->folderIdOf(i);
        index_->AvoidSameName(*folder, candidate);
    } else {
        AvoidSameNameByScan(list_, i, candidate);
    }
    Text finished = withExtension(candidate, options_.extensionText, path, list_.pathStyle());
    changeCharSizeInPlace(finished, options_.caseChoice, caseMapper_);
    list_.setNewName(i, std::move(finished));
    if (index_) {
        // The index is given only the folder and the row, not the name, so the row's new name must
        // be set before this call.
        index_->add(*folder, i);
    }
}

}  // namespace numora
