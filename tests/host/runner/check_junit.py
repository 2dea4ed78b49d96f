#!/usr/bin/env python3
"""Reads a JUnit XML report with Python's own parser, checks what the JUnit schema requires of it
(testsuites > testsuite > testcase, their counting attributes matching the cases, a failure or
error with its message and type) and prints each case on one line as
CLASSNAME|NAME|OUTCOME|MESSAGE|TEXT (JSON strings, ASCII only, for the last two). Exits 1, saying
why, when the document breaks a rule."""
import json
import sys
import xml.etree.ElementTree as ET


def fail(why):
    print("check_junit: " + why, file=sys.stderr)
    sys.exit(1)


def need(element, names):
    for name in names:
        if name not in element.attrib:
            fail(f"<{element.tag}> has no {name} attribute")


def whole(element, name):
    try:
        return int(element.get(name))
    except ValueError:
        fail(f"<{element.tag}> {name}={element.get(name)!r} is no whole number")


def seconds(element):
    try:
        float(element.get("time"))
    except ValueError:
        fail(f"<{element.tag}> time={element.get('time')!r} is no number")


root = ET.parse(sys.argv[1]).getroot()
if root.tag != "testsuites":
    fail(f"the root is <{root.tag}>, not <testsuites>")
suites = root.findall("testsuite")
if not suites:
    fail("no <testsuite>")
total = {"tests": 0, "failures": 0, "errors": 0}
for suite in suites:
    need(suite, ["name", "tests", "failures", "errors", "time"])
    seconds(suite)
    cases = suite.findall("testcase")
    counts = {"tests": len(cases), "failures": 0, "errors": 0}
    for case in cases:
        need(case, ["name", "classname", "time"])
        seconds(case)
        verdicts = case.findall("failure") + case.findall("error")
        if len(verdicts) > 1:
            fail(f"testcase {case.get('name')} has {len(verdicts)} failures and errors")
        outcome, message, text = "passed", "", ""
        if verdicts:
            v = verdicts[0]
            need(v, ["message", "type"])
            outcome, message, text = v.tag, v.get("message"), v.text or ""
            counts["failures" if v.tag == "failure" else "errors"] += 1
            if message != text.split("\n")[0]:
                fail(f"testcase {case.get('name')}: the message is not the first line of the text")
        print(f"{case.get('classname')}|{case.get('name')}|{outcome}|{json.dumps(message)}|{json.dumps(text)}")
    for name, n in counts.items():
        if whole(suite, name) != n:
            fail(f"<testsuite> {name}={suite.get(name)} but it holds {n}")
        total[name] += n
for name, n in total.items():
    if whole(root, name) != n:
        fail(f"<testsuites> {name}={root.get(name)} but its suites hold {n}")
