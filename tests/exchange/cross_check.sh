#!/usr/bin/env bash
# Other organisers read what Kestrelday writes, and Kestrelday reads what they
# write: calcurse imports an exported calendar and exports it again, khal and
# python3-icalendar read both and see the same events, Kestrelday imports
# calcurse's file, and python3-vobject parses an exported address book.
# cross_check.sh <kestrelday>; exits 77 (skipped) when a reader is missing.
set -euo pipefail
bin="$(realpath "$1")"
py=/usr/bin/python3
missing=()
command -v calcurse >/dev/null || missing+=(calcurse)
command -v khal >/dev/null || missing+=(khal)
"$py" -c 'import icalendar' 2>/dev/null || missing+=(python3-icalendar)
"$py" -c 'import vobject' 2>/dev/null || missing+=(python3-vobject)
if ((${#missing[@]})); then
  echo "not installed (scripts/deps.sh installs them): ${missing[*]}"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export TZ=UTC HOME="$work" XDG_DATA_HOME="$work/xdg" XDG_CONFIG_HOME="$work/xdg"
fail=0
check() { # what, expected, actual
  if [ "$2" != "$3" ]; then
    echo "FAILED: $1"; diff <(echo "$2") <(echo "$3") || true; fail=1
  else
    echo "ok: $1"
  fi
}
kd() { # folder, arguments...
  local folder="$1"; shift
  mkdir -p "$folder/data" "$folder/config"
  (cd "$folder" && "$bin" "$@" >/dev/null)
}

cat >"$work/start.ics" <<'ICS'
BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//test//test//EN
BEGIN:VEVENT
UID:a@test
DTSTAMP:20260101T000000Z
DTSTART:20261221T090500
SUMMARY:Dentist\, bring the card
CATEGORIES:Appointment
END:VEVENT
BEGIN:VEVENT
UID:b@test
DTSTAMP:20260101T000000Z
DTSTART;VALUE=DATE:20261225
SUMMARY:Christmas Day
END:VEVENT
BEGIN:VEVENT
UID:c@test
DTSTAMP:20260101T000000Z
DTSTART:20261222T180000
RRULE:FREQ=WEEKLY;BYDAY=TU
SUMMARY:Choir
END:VEVENT
BEGIN:VEVENT
UID:d@test
DTSTAMP:20260101T000000Z
DTSTART;TZID=America/New_York:20261223T100000
SUMMARY:Call with Zoë
END:VEVENT
END:VCALENDAR
ICS
kd "$work/one" --import-calendar "$work/start.ics"
kd "$work/one" --export-calendar "$work/kd.ics"

events_py() {
  "$py" - "$1" <<'PY'
import sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
rows = []
for ev in cal.walk('VEVENT'):
    start = ev.decoded('DTSTART')
    rule = ev.get('RRULE')
    rows.append('%s | %s | %s' % (start.isoformat(), ev.get('SUMMARY'),
                                   rule.to_ical().decode() if rule else ''))
print('\n'.join(sorted(rows)))
PY
}
cat >"$work/khal.conf" <<CONF
[calendars]
[[main]]
path = $work/khalcal
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
local_timezone = UTC
default_timezone = UTC
CONF
mkdir -p "$work/khalcal"
events_khal() {
  khal -c "$work/khal.conf" printics --format '{start} | {title} | {repeat-symbol}' "$1" |
    tail -n +2 | sed 's/ *$//' | sort
}

check "python3-icalendar reads Kestrelday's calendar" \
"1995-01-03T18:00:00 | Choir | FREQ=WEEKLY;BYDAY=TU
2026-12-21T09:05:00 | Dentist, bring the card | 
2026-12-23T15:00:00 | Call with Zoë | 
2026-12-25 | Christmas Day | " "$(events_py "$work/kd.ics")"

calcurse -D "$work/calcurse" -q -i "$work/kd.ics" >/dev/null
calcurse -D "$work/calcurse" --export-uid -x >"$work/calcurse.ics"
check "calcurse keeps the events of Kestrelday's calendar (python3-icalendar)" \
  "$(events_py "$work/kd.ics")" "$(events_py "$work/calcurse.ics")"
check "calcurse keeps the events of Kestrelday's calendar (khal)" \
  "$(events_khal "$work/kd.ics")" "$(events_khal "$work/calcurse.ics")"

kd "$work/two" --import-calendar "$work/calcurse.ics"
kd "$work/two" --export-calendar "$work/again.ics"
check "calcurse's calendar imports into Kestrelday" \
  "$(events_khal "$work/kd.ics")" "$(events_khal "$work/again.ics")"

cat >"$work/start.vcf" <<'VCF'
BEGIN:VCARD
VERSION:2.1
N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;Ann;Q;;
TEL;HOME;VOICE:+49 221 1
TEL;CELL:+49 170 4
EMAIL;INTERNET:ann@example.org
ADR;HOME:;;12 Elm St;Köln;NRW;50667;
NOTE:Likes tea
END:VCARD
BEGIN:VCARD
VERSION:3.0
N:;Bob;;;
FN:Bob
CATEGORIES:Work
END:VCARD
VCF
kd "$work/one" --import-contacts "$work/start.vcf"
kd "$work/one" --export-contacts "$work/kd.vcf"
check "python3-vobject reads Kestrelday's address book" \
"Ann Q Müller | Müller Ann | +49 221 1,+49 170 4 | ann@example.org | Main
Bob | Bob |  |  | Work" "$("$py" - "$work/kd.vcf" <<'PY'
import sys, vobject
for card in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()):
    c = card.contents
    print(' | '.join([card.fn.value, ('%s %s' % (card.n.value.family, card.n.value.given)).strip(),
                      ','.join(t.value for t in c.get('tel', [])),
                      ','.join(e.value for e in c.get('email', [])),
                      ','.join(c['categories'][0].value) if 'categories' in c else '']))
PY
)"
exit $fail
