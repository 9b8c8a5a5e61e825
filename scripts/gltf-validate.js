// Validates glTF files with the Khronos glTF-Validator (npm package gltf-validator) and prints
// one line per file, then every error and warning. Exits 1 when any file has an error or a
// warning, 2 when a file cannot be read or validated. Usage: node gltf-validate.js MODULE FILE...
// (MODULE: the folder the package is installed in).
'use strict';
const fs = require('fs');
const path = require('path');

const [moduleDir, ...files] = process.argv.slice(2);
const validator = require(path.resolve(moduleDir, 'node_modules', 'gltf-validator'));
const severities = ['error', 'warning', 'info', 'hint'];

async function validate(file) {
  const bytes = new Uint8Array(fs.readFileSync(file));
  const report = await validator.validateBytes(bytes, {
    uri: path.basename(file),
    maxIssues: 0,
    externalResourceFunction: (uri) =>
      fs.promises.readFile(path.resolve(path.dirname(file), decodeURIComponent(uri))).then((b) => new Uint8Array(b)),
  });
  const issues = report.issues;
  console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ` +
              `${issues.numInfos} infos, ${issues.numHints} hints`);
  const shown = issues.messages.filter((m) => m.severity <= 1);
  for (const m of shown.slice(0, 20)) console.log(`  ${severities[m.severity]} ${m.code} ${m.pointer || ''}: ${m.message}`);
  if (shown.length > 20) console.log(`  ... and ${shown.length - 20} more`);
  return issues.numErrors + issues.numWarnings === 0;
}

(async () => {
  let clean = true;
  for (const file of files) {
    try {
      clean = (await validate(file)) && clean;
    } catch (e) {
      console.log(`${file}: cannot validate: ${e}`);
      process.exit(2);
    }
  }
  process.exit(clean ? 0 : 1);
})();
