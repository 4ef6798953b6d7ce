#!/usr/bin/env python3
"""Another CalDAV client (python3-caldav) working on the same calendar.

caldav_client.py create|change|list CALENDAR_URL USER PASSWORD
caldav_client.py card|recard|getcard ADDRESS_BOOK_URL USER PASSWORD

create: two events and a To-Do; change: one event moved and renamed, the
other deleted; list: every event's and To-Do's summary, sorted, a To-Do
marked " [done]" when completed. The library has no CardDAV calls: card and
recard put a contact (new, then changed) with its plain WebDAV ones, getcard
prints it.
"""

import sys

import caldav

STAMP = "DTSTAMP:20261222T080000Z\r\n"


def event(uid, start, end, summary):
    return ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//caldav test//EN\r\n"
            "BEGIN:VEVENT\r\nUID:%s\r\n%sDTSTART:%s\r\nDTEND:%s\r\nSUMMARY:%s\r\n"
            "END:VEVENT\r\nEND:VCALENDAR\r\n" % (uid, STAMP, start, end, summary))


def main():
    what, url, user, password = sys.argv[1:5]
    client = caldav.DAVClient(url=url, username=user, password=password)
    card = url.rstrip("/") + "/grace.vcf"
    if what in ("card", "recard"):
        phone = "555-0100" if what == "card" else "555-0199"
        r = client.put(card, "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:grace@other\r\n"
                       "FN:Grace Hopper\r\nN:Hopper;Grace;;;\r\nTEL;TYPE=HOME:%s\r\n"
                       "END:VCARD\r\n" % phone, {"Content-Type": "text/vcard"})
        if r.status not in (200, 201, 204):
            sys.exit("PUT answered %d" % r.status)
        return
    if what == "getcard":
        # The library's own Accept names calendars only, which Xandikos holds it to.
        print(client.request(card, "GET", "", {"Accept": "text/vcard"}).raw)
        return
    cal = client.calendar(url=url)
    if what == "create":
        cal.save_event(event("lunch@other", "20261228T120000Z", "20261228T130000Z",
                             "Lunch with Ann"))
        cal.save_event(event("dentist@other", "20261229T090000Z", "20261229T093000Z",
                             "Dentist"))
        cal.save_todo("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//caldav test//EN\r\n"
                      "BEGIN:VTODO\r\nUID:plumber@other\r\n" + STAMP +
                      "DUE;VALUE=DATE:20261229\r\nSUMMARY:Call the plumber\r\n"
                      "END:VTODO\r\nEND:VCALENDAR\r\n")
    elif what == "change":
        lunch = cal.event_by_uid("lunch@other")
        lunch.data = event("lunch@other", "20261228T130000Z", "20261228T140000Z",
                           "Lunch with Ann and Bob")
        lunch.save()
        cal.event_by_uid("dentist@other").delete()
    elif what == "list":
        out = []
        for e in cal.events():
            for c in e.icalendar_instance.walk("VEVENT"):
                out.append(str(c["SUMMARY"]))
        for t in cal.todos(include_completed=True):
            for c in t.icalendar_instance.walk("VTODO"):
                done = str(c.get("STATUS", "")) == "COMPLETED" or "COMPLETED" in c
                out.append(str(c["SUMMARY"]) + (" [done]" if done else ""))
        for s in sorted(out):
            print(s)
    else:
        sys.exit("unknown command " + what)


main()
