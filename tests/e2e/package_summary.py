#!/usr/bin/python3
"""What the outside readers show of an .odt or .docx, one fact a line.

pandoc reads the file into its JSON form: "header LEVEL TEXT" for each
header, "note TEXT" for each note, "inline KIND" for each kind of span
(Strong, Underline, Emph, Subscript, Superscript) that occurs. For a .docx,
python-docx opens it as well: "style TEXT | STYLE | LEVEL" for each heading
paragraph, the level of the numbering its style links it to.
"""
import json
import subprocess
import sys


def text_of(inlines):
    out = []
    for item in inlines:
        kind = item["t"]
        if kind == "Str":
            out.append(item["c"])
        elif kind in ("Space", "SoftBreak", "LineBreak"):
            out.append(" ")
        elif kind == "Note":
            continue
        elif kind in ("Strong", "Emph", "Underline", "Subscript", "Superscript"):
            out.append(text_of(item["c"]))
        elif kind == "Span":
            out.append(text_of(item["c"][1]))
    return "".join(out)


def walk(node, facts, kinds):
    if isinstance(node, list):
        for item in node:
            walk(item, facts, kinds)
        return
    if not isinstance(node, dict):
        return
    kind = node.get("t")
    if kind == "Header":
        facts.append("header %d %s" % (node["c"][0], " ".join(text_of(node["c"][2]).split())))
    elif kind == "Note":
        texts = [text_of(b["c"]) for b in node["c"] if b["t"] in ("Para", "Plain")]
        facts.append("note " + " ".join(" ".join(texts).split()))
    if kind in ("Strong", "Emph", "Underline", "Subscript", "Superscript"):
        kinds.add(kind)
    for value in node.values():
        walk(value, facts, kinds)


def main():
    path = sys.argv[1]
    form = "docx" if path.endswith(".docx") else "odt"
    doc = json.loads(subprocess.check_output(["pandoc", "-f", form, "-t", "json", path]))
    facts, kinds = [], set()
    walk(doc["blocks"], facts, kinds)
    for kind in sorted(kinds):
        facts.append("inline " + kind)
    if form == "docx":
        import docx

        d = docx.Document(path)
        for p in d.paragraphs:
            style = p.style
            if not style.name.startswith("Heading"):
                continue
            ppr = style.element.pPr
            num = ppr.numPr if ppr is not None else None
            level = num.ilvl.val if num is not None and num.ilvl is not None else "-"
            facts.append("style %s | %s | %s" % (" ".join(p.text.split()), style.name, level))
    print("\n".join(facts))


main()
