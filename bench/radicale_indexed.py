# Radicale's multifilesystem storage with two costs that grow with the
# collection taken out of PUT, so that a first sync of a large folder can be
# timed at all. Used by bench_sync only, for the sync and for the plain
# client's replay alike.
#
# Radicale 3.1.8's PUT asks has_uid(), which reads every entry of the
# collection, and after each upload scans the item cache and the history for
# leftovers of deleted entries: each PUT is O(entries), a first sync O(n^2).
# Here the UIDs of a collection are kept in a map built by one walk on first
# use and kept up to date by this process's uploads and deletes (the bench's
# server has no other writer), and the two scans are left out of upload: they
# only remove cache files of entries deleted earlier, which an upload never
# makes. Everything the client sees (answers, ETags, sync tokens) is the same.
import collections

from radicale.storage import multifilesystem


class Collection(multifilesystem.Collection):

    def _uid_index(self):
        index = self._storage._uid_indexes.get(self._filesystem_path)
        if index is None:
            hrefs = {item.href: item.uid for item in super().get_all()}
            index = (hrefs, collections.Counter(hrefs.values()))
            self._storage._uid_indexes[self._filesystem_path] = index
        return index

    def _forget(self, href):
        hrefs, counts = self._uid_index()
        uid = hrefs.pop(href, None)
        if uid is not None:
            counts[uid] -= 1
            if counts[uid] <= 0:
                del counts[uid]

    def has_uid(self, uid):
        return self._uid_index()[1].get(uid, 0) > 0

    _in_upload = False

    def _clean_item_cache(self):
        if not self._in_upload:
            super()._clean_item_cache()

    def _clean_history(self):
        if not self._in_upload:
            super()._clean_history()

    def upload(self, href, item):
        self._forget(href)
        self._in_upload = True
        try:
            uploaded = super().upload(href, item)
        except BaseException:
            self._storage._uid_indexes.pop(self._filesystem_path, None)
            raise
        finally:
            self._in_upload = False
        hrefs, counts = self._uid_index()
        hrefs[href] = uploaded.uid
        counts[uploaded.uid] += 1
        return uploaded

    def delete(self, href=None):
        if href is None:
            self._storage._uid_indexes.pop(self._filesystem_path, None)
        else:
            self._forget(href)
        super().delete(href)


class Storage(multifilesystem.Storage):

    _collection_class = Collection

    def __init__(self, configuration):
        super().__init__(configuration)
        self._uid_indexes = {}

    def create_collection(self, href, items=None, props=None):
        self._uid_indexes.clear()
        return super().create_collection(href, items, props)

    def move(self, item, to_collection, to_href):
        self._uid_indexes.clear()
        super().move(item, to_collection, to_href)
