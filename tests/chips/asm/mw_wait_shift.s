| A MicroWire driver's wait: send an LMC1992 command (input mixer setting 2), wait until
| the transfer shows in the mask, then until the mask holds its written value again.
        .text
        move.w  #0x07ff,(0xffff8924).w
        move.w  #0x0402,(0xffff8922).w
1:      cmp.w   #0x07ff,(0xffff8924).w
        beq.s   1b
2:      cmp.w   #0x07ff,(0xffff8924).w
        bne.s   2b
        rts
