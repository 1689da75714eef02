// Reads tags of an OPC UA server as a client independent of the link: the check that a value the
// link wrote reached the server.
//   node read.js <endpoint> <tag> [<tag> ...]
// prints "<tag> <value> <status>" a line. A tag is a node id text ("ns=1;s=FIC200.SP") or a name
// in namespace 1. It connects over SignAndEncrypt (Basic256Sha256) with a certificate of its own,
// made in <temporary folder>/torve-read-pki at first use, or over None where the server offers only that.
"use strict";
const os = require("os");
const path = require("path");
const {
  OPCUAClient,
  OPCUACertificateManager,
  MessageSecurityMode,
  SecurityPolicy,
  AttributeIds,
} = require("node-opcua");

async function read(endpoint, tags) {
  const clientCertificateManager = new OPCUACertificateManager({
    rootFolder: path.join(os.tmpdir(), "torve-read-pki"),
    automaticallyAcceptUnknownCertificate: true,
  });
  for (const [securityMode, securityPolicy] of [
    [MessageSecurityMode.SignAndEncrypt, SecurityPolicy.Basic256Sha256],
    [MessageSecurityMode.None, SecurityPolicy.None],
  ]) {
    const client = OPCUAClient.create({
      securityMode,
      securityPolicy,
      clientCertificateManager,
      endpointMustExist: true,
      connectionStrategy: { maxRetry: 0 },
    });
    try {
      await client.connect(endpoint);
    } catch {
      continue;
    }
    const session = await client.createSession();
    const nodes = tags.map((tag) => (/^(ns=\d+;)?[isgb]=/.test(tag) ? tag : "ns=1;s=" + tag));
    const values = await session.read(
      nodes.map((nodeId) => ({ nodeId, attributeId: AttributeIds.Value })),
    );
    tags.forEach((tag, i) => {
      process.stdout.write(`${tag} ${values[i].value.value} ${values[i].statusCode.name}\n`);
    });
    await session.close();
    await client.disconnect();
    return;
  }
  throw new Error("cannot connect to " + endpoint);
}

read(process.argv[2], process.argv.slice(3)).catch((error) => {
  process.stderr.write(String(error.message || error) + "\n");
  process.exit(1);
});
