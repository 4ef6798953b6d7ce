/*
 * Compares three lists by index and returns the steps that bring them together, touching neither
 * files nor server. State entries are first matched to local records, by digest and then by key,
 * and to remote entries by href. Each state entry is then judged from its two matches, and what no
 * state entry claimed is handled last as new. The claimed flags carry the result of each pass to
 * the next, so the order of the passes matters.
 */
#include "sync/sync_plan.h"

#include <map>
#include <unordered_map>

namespace kd::sync {

std::vector<Step> PlanSync(const std::vector<LocalEntry>& local,
                           const std::vector<SyncEntry>& state,
                           const std::vector<RemoteEntry>& remote) {
    const int nl = static_cast<int>(local.size()), ns = static_cast<int>(state.size()),
              nr = static_cast<int>(remote.size());
    std::vector<int> localOfState(ns, -1), remoteOfState(ns, -1);
    std::vector<bool> localClaimed(nl, false), remoteClaimed(nr, false), edited(ns, false);

    // Unchanged records first, by digest (equal records one each), so an
    // edit is paired only with a record no state entry accounts for.
    std::multimap<std::uint64_t, int> byDigest;
    for (int i = 0; i < nl; ++i)
        byDigest.emplace(local[i].digest, i);
    for (int s = 0; s < ns; ++s) {
        auto it = byDigest.find(state[s].digest);
        if (it == byDigest.end()) continue;
        // Claiming and erasing uses up one record per state entry. With two state entries of
        // digest 5 and one such record, the second entry goes on to the key pass.
        localOfState[s] = it->second;
        localClaimed[it->second] = true;
        byDigest.erase(it);
    }
    std::multimap<std::string, int> byKey;
    for (int i = 0; i < nl; ++i)
        if (!localClaimed[i]) byKey.emplace(local[i].key, i);
    for (int s = 0; s < ns; ++s) {
        if (localOfState[s] >= 0) continue;
        auto it = byKey.find(state[s].key);
        if (it == byKey.end()) continue;
        localOfState[s] = it->second;
        localClaimed[it->second] = true;
        // Only a key match sets this. State digest 5 with key K against a local digest 7 with key
        // K is an edit; with an unchanged ETag it becomes PushUpdate.
        edited[s] = true;
        byKey.erase(it);
    }

    std::unordered_map<std::string, int> byHref;
    for (int r = 0; r < nr; ++r)
        byHref.emplace(remote[r].href, r);
    for (int s = 0; s < ns; ++s) {
        auto it = byHref.find(state[s].href);
        if (it == byHref.end() || remoteClaimed[it->second]) continue;
        remoteOfState[s] = it->second;
        remoteClaimed[it->second] = true;
    }

    std::vector<Step> steps;
    for (int s = 0; s < ns; ++s) {
        const int l = localOfState[s], r = remoteOfState[s];
        const bool localGone = l < 0, localEdited = edited[s];
        // With no remote match both the index and the ETag comparison are skipped, so remoteGone
        // and remoteChanged are never true together.
        const bool remoteGone = r < 0, remoteChanged = r >= 0 && remote[r].etag != state[s].etag;
        // The local record is as last synced, so the server's side decides. A new ETag over the
        // same digest changes no record and only needs recording.
        if (!localGone && !localEdited) {
            if (remoteGone)
                steps.push_back({Action::PullDelete, l, s, -1});
            else if (!remoteChanged)
                continue;
            else if (remote[r].digest == state[s].digest)
                steps.push_back({Action::Adopt, l, s, r});
            else
                steps.push_back({Action::PullUpdate, l, s, r});
        } else if (localEdited) {
            // A local edit outlives a deletion on the server: the record is created there again.
            // The step still names s, so Untouched leaves the old entry out.
            if (remoteGone)
                steps.push_back({Action::PushCreate, l, s, -1});
            else if (!remoteChanged)
                steps.push_back({Action::PushUpdate, l, s, r});
            else if (remote[r].digest == local[l].digest)
                steps.push_back({Action::Adopt, l, s, r});
            else
                steps.push_back({Action::Conflict, l, s, r});
        } else {
            if (remoteGone)
                steps.push_back({Action::Forget, -1, s, -1});
            else if (!remoteChanged)
                steps.push_back({Action::PushDelete, -1, s, r});
            else // changed there after it was deleted here: nothing is lost
                steps.push_back({Action::PullCreate, -1, s, r});
        }
    }

    // New on both sides: paired by UID (another copy of the program pushed the
    // same record, or the state was lost).
    std::multimap<std::string, int> newByKey;
    for (int i = 0; i < nl; ++i)
        if (!localClaimed[i]) newByKey.emplace(local[i].key, i);
    for (int r = 0; r < nr; ++r) {
        if (remoteClaimed[r]) continue;
        // A remote entry without a UID is never paired, even with a local record whose key is
        // empty.
        auto it = remote[r].uid.empty() ? newByKey.end() : newByKey.find(remote[r].uid);
        if (it == newByKey.end()) {
            steps.push_back({Action::PullCreate, -1, -1, r});
            continue;
        }
        const int l = it->second;
        // Without this claim the last loop would also push the record as new.
        localClaimed[l] = true;
        newByKey.erase(it);
        steps.push_back(
            {local[l].digest == remote[r].digest ? Action::Adopt : Action::Conflict, l, -1, r});
    }
    for (int i = 0; i < nl; ++i)
        if (!localClaimed[i]) steps.push_back({Action::PushCreate, i, -1, -1});
    return steps;
}

std::vector<SyncEntry> Untouched(const std::vector<SyncEntry>& state,
                                 const std::vector<Step>& steps) {
    std::vector<bool> touched(state.size(), false);
    // Steps for records new to the state carry -1 here and mark nothing.
    for (const Step& st : steps)
        if (st.state >= 0) touched[static_cast<std::size_t>(st.state)] = true;
    std::vector<SyncEntry> out;
    for (std::size_t s = 0; s < state.size(); ++s)
        if (!touched[s]) out.push_back(state[s]);
    return out;
}

} // namespace kd::sync
