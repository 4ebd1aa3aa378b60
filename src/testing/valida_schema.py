#!/usr/bin/env python3
"""Test support: validates JSON files against a JSON Schema (draft 2020-12)
with Debian's python3-jsonschema. Usage: valida_schema.py SCHEMA FILE...
Prints one line per file that is not valid, with the JSON path of its
most relevant fault, and exits 1 when any is not valid."""

import json
import sys

import jsonschema

with open(sys.argv[1], encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
validatore = jsonschema.Draft202012Validator(schema)
stato = 0
for percorso in sys.argv[2:]:
    with open(percorso, encoding="utf-8") as f:
        documento = json.load(f)
    errore = jsonschema.exceptions.best_match(validatore.iter_errors(documento))
    if errore is not None:
        print(f"{percorso}: {errore.json_path}: {errore.message[:300]}")
        stato = 1
sys.exit(stato)
