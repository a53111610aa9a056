#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kinfile developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A small CardDAV server for the faults real servers do not make.

Usage: fake_dav.py PORT MODE. It listens on 127.0.0.1 only, keeps one address book at
/book/ in memory (two cards to start with) and plays the fault MODE names:
normal, digest, race412, broken-xml, error500, redirect-loop, huge, big-card, slow, bad-vcard,
refuse412 (412 to every PUT), delete500 (500 to the first DELETE of bob.vcf),
foreign-hrefs and foreign-sync (a PROPFIND or a sync-collection listing names cards
outside /book/ too), calendar and collection (/book/ is
one of those), plain-web (501 to WebDAV, as a plain web server), drip (a byte a second),
million (a listing of 1,000,000 cards), taken412 (a new card's name is taken, by the same
card with a note, just before it is written), withheld (bob.vcf is listed, and left out of
every multiget). GET /_log tells the requests answered so far.
It stops by itself after ten minutes.
"""
import hashlib
import http.server
import re
import sys
import threading
import time
from xml.sax.saxutils import escape

PORT = int(sys.argv[1])
MODE = sys.argv[2] if len(sys.argv) > 2 and sys.argv[2] else "normal"
USER, PASSWORD, REALM = "alice", "secret", "fake"
NONCE = hashlib.md5(str(time.time()).encode()).hexdigest()

def card(uid, family, given, extra=""):
    return ("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%s\r\nFN:%s %s\r\nN:%s;%s;;;\r\n%sEND:VCARD\r\n"
            % (uid, given, family, family, given, extra))

BOOK = {
    "/book/ann.vcf": card("ann", "Archer", "Ann", "TEL;TYPE=VOICE:(905) 555-1234\r\n"),
    "/book/bob.vcf": card("bob", "Brown", "Bob"),
}
if MODE == "big-card":
    BOOK["/book/big.vcf"] = card("big", "Big", "Bea", "NOTE:" + "x" * (50 << 20) + "\r\n")
if MODE == "bad-vcard":
    BOOK["/book/bad.vcf"] = "this is not a card at all\r\n"
# Hrefs of a listing that are not cards of /book/, and the cards they would reach.
FOREIGN = ["/other/secret.vcf", "/book/../etc/x.vcf", "/book/sub/deep.vcf",
           "/book/%2e%2E/etc/y.vcf", "/book/a%2Fb.vcf", "http://127.0.0.1:1/book/z.vcf",
           "/book/./../other/w.vcf", "https://127.0.0.1:%d/book/s.vcf" % PORT]
if MODE in ("foreign-hrefs", "foreign-sync"):
    for path in ("/other/secret.vcf", "/etc/x.vcf", "/book/sub/deep.vcf", "/etc/y.vcf",
                 "/other/w.vcf"):
        BOOK[path] = card(path.replace("/", "-"), "Secret", "Sam")
VERSION = {path: 1 for path in BOOK}
LOG = []  # "METHOD path" of each answer, "href PATH" of each card a REPORT asked for
LOCK = threading.Lock()
RACED = []
REFUSED_DELETES = []

def etag(path):
    return '"%s-%d"' % (hashlib.md5(path.encode()).hexdigest()[:8], VERSION[path])

def multistatus(responses):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<d:multistatus xmlns:d="DAV:" '
            'xmlns:c="urn:ietf:params:xml:ns:carddav">%s</d:multistatus>' % "".join(responses))

def propstat(href, props):
    return ("<d:response><d:href>%s</d:href><d:propstat><d:prop>%s</d:prop>"
            "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>" % (href, props))

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def log_request(self, code="-", size="-"):
        if self.path != "/_log":
            LOG.append("%s %s" % (self.command, self.path))

    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length).decode("utf-8", "replace") if length else ""

    def answer(self, status, text="", headers=None, content_type="application/xml; charset=utf-8"):
        data = text.encode("utf-8") if isinstance(text, str) else text
        self.send_response(status)
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def authorized(self):
        if MODE != "digest":
            return True
        auth = self.headers.get("Authorization", "")
        if auth.startswith("Digest "):
            fields = dict(re.findall(r'(\w+)="?([^",]*)"?', auth[7:]))
            ha1 = hashlib.md5(("%s:%s:%s" % (USER, REALM, PASSWORD)).encode()).hexdigest()
            ha2 = hashlib.md5(("%s:%s" % (self.command, fields.get("uri", ""))).encode()).hexdigest()
            if "qop" in fields:
                want = hashlib.md5(("%s:%s:%s:%s:%s:%s" % (ha1, fields.get("nonce"), fields.get("nc"),
                                    fields.get("cnonce"), fields.get("qop"), ha2)).encode()).hexdigest()
            else:
                want = hashlib.md5(("%s:%s:%s" % (ha1, fields.get("nonce"), ha2)).encode()).hexdigest()
            if fields.get("username") == USER and fields.get("response") == want:
                return True
        self.body()
        self.answer(401, "", {"WWW-Authenticate": 'Digest realm="%s", nonce="%s", qop="auth", algorithm=MD5'
                                                  % (REALM, NONCE)}, "text/plain")
        return False

    def common_fault(self):
        # The address book is found, and its listing fails.
        if MODE == "error500" and (self.command != "PROPFIND" or self.headers.get("Depth") == "1"):
            self.body()
            self.answer(500, "Internal Server Error", content_type="text/plain")
            return True
        if MODE == "redirect-loop":
            self.body()
            other = "/loop-a/" if self.path != "/loop-a/" else "/loop-b/"
            self.answer(301, "", {"Location": other}, "text/plain")
            return True
        if MODE == "plain-web" and self.command != "GET":
            self.body()
            self.answer(501, "Unsupported method", content_type="text/html")
            return True
        if MODE == "drip":
            self.body()
            self.send_response(207)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            try:
                for _ in range(600):
                    self.wfile.write(b" ")
                    self.wfile.flush()
                    time.sleep(1)
            except (BrokenPipeError, ConnectionResetError):
                pass
            return True
        if MODE == "slow":
            self.body()
            time.sleep(8)
            self.answer(500, "late", content_type="text/plain")
            return True
        return False

    def do_PROPFIND(self):
        if not self.authorized() or self.common_fault():
            return
        self.body()
        if MODE == "huge":
            self.send_response(207)
            self.send_header("Content-Type", "application/xml")
            self.send_header("Content-Length", str(2 << 30))
            self.end_headers()
            chunk = b"<!-- " + b"x" * 65536 + b" -->"
            try:
                for _ in range((2 << 30) // len(chunk)):
                    self.wfile.write(chunk)
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        depth = self.headers.get("Depth", "0")
        kind = "<d:resourcetype><d:collection/><c:addressbook/></d:resourcetype>"
        if MODE == "calendar":
            kind = ('<d:resourcetype><d:collection/><cal:calendar xmlns:cal="urn:ietf:params:xml:'
                    'ns:caldav"/></d:resourcetype>')
        elif MODE == "collection":
            kind = "<d:resourcetype><d:collection/></d:resourcetype>"
        if MODE == "million" and depth == "1" and self.path == "/book/":
            # Written as it is made, up to the close: the listing is never whole in memory here.
            self.send_response(207)
            self.send_header("Content-Type", "application/xml; charset=utf-8")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            out = [multistatus([propstat("/book/", kind)]).split("</d:multistatus>")[0]]
            for i in range(1000000):
                out.append(propstat("/book/%08d-4f3c-4b7e-9d1a-2c5e8f7a6b3d.vcf" % i,
                                    "<d:getetag>\"%032x\"</d:getetag>" % (i * 7919)))
                if len(out) >= 2000:
                    self.wfile.write("".join(out).encode())
                    out = []
            out.append("</d:multistatus>")
            self.wfile.write("".join(out).encode())
            return
        if self.path.rstrip("/") not in ("/book", ""):
            self.answer(404, "", content_type="text/plain")
            return
        if self.path.rstrip("/") == "":
            self.answer(207, multistatus([propstat("/", "<d:current-user-principal><d:href>/book/</d:href>"
                                                         "</d:current-user-principal>")]))
            return
        responses = [propstat("/book/", kind)]
        if depth == "1":
            with LOCK:
                for path in sorted(BOOK):
                    if path.startswith("/book/") and path.count("/") == 2:
                        responses.append(propstat(path, "<d:resourcetype/><d:getetag>%s</d:getetag>"
                                                  % escape(etag(path))))
                if MODE == "foreign-hrefs":
                    for href in FOREIGN:
                        responses.append(propstat(href, '<d:resourcetype/><d:getetag>"f"</d:getetag>'))
        self.answer(207, multistatus(responses))

    def do_REPORT(self):
        if not self.authorized() or self.common_fault():
            return
        request = self.body()
        if "sync-collection" in request and MODE == "foreign-sync":
            # Every card each time, as changed, and the hrefs that are not /book/'s own.
            with LOCK:
                responses = [propstat(path, "<d:getetag>%s</d:getetag>" % escape(etag(path)))
                             for path in sorted(BOOK)
                             if path.startswith("/book/") and path.count("/") == 2]
            responses += [propstat(href, '<d:getetag>"f"</d:getetag>') for href in FOREIGN]
            responses.append("<d:sync-token>http://fake/sync/%d</d:sync-token>" % len(LOG))
            self.answer(207, multistatus(responses))
            return
        if "sync-collection" in request:
            self.answer(403, '<d:error xmlns:d="DAV:"><d:supported-report/></d:error>')
            return
        if MODE == "broken-xml":
            # The cards listed, and their fetch answered with XML cut short.
            self.answer(207, '<?xml version="1.0"?><d:multistatus xmlns:d="DAV:"><d:response><d:href>/book/')
            return
        responses = []
        with LOCK:
            for href in re.findall(r"<[^>]*href[^>]*>([^<]*)</", request):
                LOG.append("href " + href)
                if MODE == "withheld" and href == "/book/bob.vcf":
                    continue
                if href in BOOK:
                    responses.append(propstat(href, "<d:getetag>%s</d:getetag><c:address-data>%s</c:address-data>"
                                              % (escape(etag(href)), escape(BOOK[href]))))
                else:
                    responses.append("<d:response><d:href>%s</d:href><d:status>HTTP/1.1 404 Not Found"
                                     "</d:status></d:response>" % href)
        self.answer(207, multistatus(responses))

    def do_GET(self):
        if self.path == "/_log":
            self.answer(200, "\n".join(LOG), content_type="text/plain")
            return
        if not self.authorized():
            return
        with LOCK:
            if self.path in BOOK:
                self.answer(200, BOOK[self.path], {"ETag": etag(self.path)}, "text/vcard")
            else:
                self.answer(404, "", content_type="text/plain")

    def do_PUT(self):
        if not self.authorized() or self.common_fault():
            return
        data = self.body()
        with LOCK:
            match = self.headers.get("If-Match")
            if MODE == "refuse412":
                self.answer(412, "", content_type="text/plain")
                return
            if (MODE == "taken412" and self.headers.get("If-None-Match") == "*"
                    and self.path not in BOOK):
                BOOK[self.path] = data.replace("END:VCARD", "NOTE:written elsewhere first\r\nEND:VCARD")
                VERSION[self.path] = 1
                self.answer(412, "", content_type="text/plain")
                return
            if MODE == "race412" and match and not RACED:
                # Another client changes the card just before this write.
                RACED.append(self.path)
                BOOK[self.path] = BOOK[self.path].replace("END:VCARD", "EMAIL:raced@example.org\r\nEND:VCARD")
                VERSION[self.path] += 1
            if self.headers.get("If-None-Match") == "*" and self.path in BOOK:
                self.answer(412, "", content_type="text/plain")
                return
            if match and (self.path not in BOOK or match != etag(self.path)):
                self.answer(412, "", content_type="text/plain")
                return
            created = self.path not in BOOK
            BOOK[self.path] = data
            VERSION[self.path] = VERSION.get(self.path, 0) + 1
            self.answer(201 if created else 204, "", {"ETag": etag(self.path)}, "text/plain")

    def do_DELETE(self):
        if not self.authorized() or self.common_fault():
            return
        with LOCK:
            match = self.headers.get("If-Match")
            if MODE == "delete500" and self.path == "/book/bob.vcf" and not REFUSED_DELETES:
                REFUSED_DELETES.append(self.path)
                self.answer(500, "Internal Server Error", content_type="text/plain")
                return
            if self.path not in BOOK:
                self.answer(404, "", content_type="text/plain")
            elif match and match != etag(self.path):
                self.answer(412, "", content_type="text/plain")
            else:
                del BOOK[self.path]
                self.answer(204, "", content_type="text/plain")

server = http.server.ThreadingHTTPServer(("127.0.0.1", PORT), Handler)
server.daemon_threads = True
threading.Timer(600, server.shutdown).start()
server.serve_forever()
